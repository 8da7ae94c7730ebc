/*
 * Picks the simulator to run from the first word of the command line and hands it the words that
 * follow, so each simulator parses its own options. The simulator's return value becomes the
 * command's. Bad usage leaves here as UsageError, whether found here or reported by a simulator as
 * std::invalid_argument.
 */
#include <QTextStream>
#include <stdexcept>

#include "Commands.h"

namespace esteira {

namespace {

const char* kSimUsage =
    "usage: esteira sim scale|reader|printer|aplipack|torfresma|plc [options]   (esteira sim KIND --help)\n"
    "  scale     a scale on a pseudo-terminal or a TCP port, sending weight frames\n"
    "  reader    a bar-code reader on a pseudo-terminal or a TCP port, sending reader codes\n"
    "  printer   a network label printer on a TCP port, storing every label it receives\n"
    "  aplipack  the Aplipack controller: a TCP server sending one message per box to the station\n"
    "  torfresma the Torfresma controller: connects to the station, sends readings, prints answers\n"
    "  plc       the PLC of an Asuan line: a Modbus TCP server running the ready/data handshake\n"
    "Each prints what it sends and receives, one line each, and ends on SIGINT or SIGTERM.\n"
    "Each but the reader can fail on purpose: --fault MODE (see esteira sim KIND --help).\n";

}  // namespace

int runSimCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"missing simulator kind (scale, reader, printer, aplipack, torfresma or plc)"};
    const QString kind = args.first();
    // Help is answered here only in place of KIND; after a kind it stays in rest and reaches that
    // simulator.
    if (kind == "--help" || kind == "-h") {
        QTextStream(stdout) << kSimUsage;
        return 0;
    }
    const QStringList rest = args.mid(1);
    // Only std::invalid_argument is translated; a failure of another type, such as a
    // std::runtime_error, passes through unchanged.
    try {
        if (kind == "scale") return runSimScale(rest);
        if (kind == "reader") return runSimReader(rest);
        if (kind == "printer") return runSimPrinter(rest);
        if (kind == "plc") return runSimPlc(rest);
        if (kind == "aplipack") return runSimAplipack(rest);
        if (kind == "torfresma") return runSimTorfresma(rest);
    } catch (const std::invalid_argument& e) {
        // The simulators' word for an option or a script they cannot read.
        throw UsageError{QString::fromStdString(e.what())};
    }
    // Reached only when no kind matched, since each match above returns or throws.
    throw UsageError{"unknown simulator \"" + kind + "\""};
}

}  // namespace esteira
