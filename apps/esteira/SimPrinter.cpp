#include "Commands.h"

int runSimPrinter(const QStringList&) {
    throw UsageError{"this simulator is not built yet"};
}
