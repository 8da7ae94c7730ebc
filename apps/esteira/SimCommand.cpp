#include "Commands.h"

namespace esteira {

int runSimCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"missing simulator kind (scale, reader or printer)"};
    const QString kind = args.first();
    const QStringList rest = args.mid(1);
    if (kind == "scale") return runSimScale(rest);
    if (kind == "reader") return runSimReader(rest);
    if (kind == "printer") return runSimPrinter(rest);
    throw UsageError{"unknown simulator \"" + kind + "\""};
}

}  // namespace esteira
