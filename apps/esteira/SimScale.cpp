/*
 * Rejects every call with a UsageError, whatever the arguments are.
 */
#include "Commands.h"

int runSimScale(const QStringList&) {
    throw UsageError{"this simulator is not built yet"};
}
