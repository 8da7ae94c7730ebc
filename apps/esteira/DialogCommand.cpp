#include "Commands.h"

int runDialogCommand(const QStringList&) {
    throw UsageError{"the dialogs cannot be opened on their own yet"};
}
