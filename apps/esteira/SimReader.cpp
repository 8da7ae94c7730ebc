/*
 * Rejects every call with a UsageError, whatever the arguments are.
 */
#include "Commands.h"

int runSimReader(const QStringList&) {
    throw UsageError{"this simulator is not built yet"};
}
