// esteira sim printer: a network label printer that takes raw data on a TCP port (port 9100
// style), or a serial one on a pseudo-terminal linked as a port. Every connection (on the serial
// line: what comes before each ~HS) is one label: stored byte for byte in its own file and
// reported on stdout with one line. It answers the host status query ~HS as a ZPL printer does
// (never stored with the label). The first line on stdout names where it listens.
#include <QDir>
#include <QHostAddress>
#include <QTextStream>


#include "CommandLine.h"
#include "Commands.h"
#include "simulators/SimEndereco.h"
#include "simulators/SimLabelPrinter.h"
#include "simulators/SimLoop.h"
#include "simulators/SimSerialLabelPrinter.h"

namespace esteira {

using namespace simulators;

namespace {

// Passed through QString::arg before printing: %1 takes the list of fault modes and %2 the quiet
// time in ms. Text added here must not contain a percent sign followed by a digit, or it would be
// filled in as another marker.
const char* kUsage =
    "usage: esteira sim printer --tcp HOST:PORT [--out DIR [--png] [--dpmm 8|12|24]] [--fault MODE]\n"
    "       esteira sim printer --pty PORT [--out DIR] [--fault MODE]\n"
    "  --tcp HOST:PORT  address to listen on; port 0 takes any free port\n"
    "  --pty PORT       a serial printer instead: a pseudo-terminal linked as PORT (a path, or a\n"
    "                   name such as COM3 under $ESTEIRA_SERIAL_DIR, else /dev); fault modes\n"
    "                   paper-out, head-open, pause and mute only; no --png\n"
    "  --out DIR        store each label received as DIR/label-NNNN.prn\n"
    "  --png            draw each stored label's ZPL beside it as DIR/label-NNNN.png (the next\n"
    "                   labels of the same connection as label-NNNN-2.png ...)\n"
    "  --dpmm N         the printer's dots per millimetre for --png: 8 (default), 12 or 24\n"
    "  --fault MODE     fail on purpose (repeatable, or a comma list):\n"
    "%1"
    "Each connection is one label, confirmed by closing once the sender has closed its side; ~HS\n"
    "(host status) is answered with its three strings and is not stored with the label.\n"
    "On the serial line a label is what came before each ~HS, or before the line was quiet for\n"
    "%2 ms when no query follows it.\n"
    "Prints \"listening on HOST:PORT\" (serial: \"listening on PORT (DEVICE)\") first, then one\n"
    "line per label and one per connection (serial: per query) a fault mode took; stops on\n"
    "SIGINT or SIGTERM.\n";

// Filled by one of two readers. A non-empty pty selects the serial printer, and then host, porta
// and png keep their defaults.
struct Opcoes {
    QString pty;  // the serial port to link; empty: the network printer
    QHostAddress host;
    quint16 porta = 0;
    QString pasta;
    SimLabelPrinter::Faults faults;
    int png = 0;  // dots per millimetre of the pictures; 0: none
};

// Refuses --dpmm as well as --png, even when it stands alone. Fault modes are read against the
// full list first, so that one the serial line does not take can be refused by its name.
Opcoes lerOpcoesSerial(const CommandLine& linha) {
    Opcoes o;
    o.pty = linha.text("pty");
    if (o.pty.isEmpty()) throw UsageError{"--pty needs a PORT"};
    o.pasta = linha.text("out");
    if (linha.has("png") || linha.has("dpmm")) throw UsageError{"--png is for --tcp only"};
    o.faults = simParseFaults(linha.values("fault"), SimLabelPrinter::faultNames());
    for (const auto& f : SimLabelPrinter::faultNames())
        if (o.faults.has(f.fault) && !SimSerialLabelPrinter::onSerialLine(f.fault))
            throw UsageError{QStringLiteral("--fault %1 is for --tcp only").arg(QString::fromLatin1(f.name))};
    return o;
}

// Settles which printer is meant before reading anything else, so the checks below concern the
// network printer only. Every refusal is a UsageError, thrown before a folder or port is touched.
Opcoes lerOpcoes(const CommandLine& linha) {
    if (linha.has("tcp") && linha.has("pty")) throw UsageError{"--tcp and --pty are two printers: choose one"};
    if (linha.has("pty")) return lerOpcoesSerial(linha);
    if (!linha.has("tcp")) throw UsageError{"missing --tcp HOST:PORT or --pty PORT"};
    Opcoes o;
    o.pasta = linha.text("out");
    const QString v = linha.text("tcp");
    // The last colon is the separator because an IPv6 host has colons of its own: "[::1]:9100"
    // splits at index 5 into "[::1]" and 9100.
    const qsizetype dois = v.lastIndexOf(':');
    bool ok = false;
    // No colon (-1) or an empty host (0) leaves ok false and is refused below. The port is read as
    // uint so that 70000 reaches the range check instead of being cut to 4464 by the cast to
    // quint16.
    const uint porta = dois > 0 ? v.mid(dois + 1).toUInt(&ok) : 0;
    if (!ok || porta > 65535) throw UsageError{"--tcp needs HOST:PORT, got \"" + v + "\""};
    QString host = v.left(dois);
    // The brackets only set the host apart from the port; "[::1]" is resolved as "::1".
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    o.host = simHostEscuta(host);
    o.porta = static_cast<quint16>(porta);
    o.faults = simParseFaults(linha.values("fault"), SimLabelPrinter::faultNames());
    if (linha.has("dpmm") && !linha.has("png")) throw UsageError{"--dpmm belongs to --png"};
    if (linha.has("png")) {
        if (o.pasta.isEmpty()) throw UsageError{"--png needs --out DIR"};
        // The bounds alone would let 9 or 16 through, so the next line narrows the value to the
        // three densities.
        o.png = static_cast<int>(linha.integer("dpmm", 8, 8, 24));
        if (o.png != 8 && o.png != 12 && o.png != 24) throw UsageError{"--dpmm takes 8, 12 or 24"};
    }
    return o;
}

// A template because the two printers are separate classes with the same three signals. The
// lambdas keep references to the streams, so out and err must outlive the printer; the callers
// ensure it by creating them first. Qt::endl flushes, so a program reading the pipe gets each line
// at once.
template <class Impressora>
void mostrar(Impressora& impressora, QTextStream& out, QTextStream& err) {
    QObject::connect(&impressora, &Impressora::label, [&out](const QString& linha) { out << linha << Qt::endl; });
    QObject::connect(&impressora, &Impressora::event, [&out](const QString& linha) { out << linha << Qt::endl; });
    QObject::connect(&impressora, &Impressora::failed,
                     [&err](const QString& m) { err << "esteira sim printer: " << m << Qt::endl; });
}

int runSerial(const Opcoes& opcoes, QTextStream& out, QTextStream& err) {
    SimLoop laco;
    SimSerialLabelPrinter impressora(opcoes.pasta);
    impressora.setFaults(opcoes.faults);
    if (!impressora.open(opcoes.pty)) {
        err << "esteira sim printer: " << impressora.error() << "\n";
        return 1;
    }
    // Printed before the signals are connected, which keeps it the first line on stdout.
    out << "listening on " << impressora.linkPath() << " (" << impressora.devicePath() << ")" << Qt::endl;
    mostrar(impressora, out, err);
    laco.exec();
    // Closed before the total is read, while the streams are still connected, so a label that ends
    // on closing is both shown and counted.
    impressora.close();
    out << "stopped, labels received: " << impressora.labels() << Qt::endl;
    return 0;
}

}  // namespace

int runSimPrinter(const QStringList& args) {
    const CommandLine linha(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("pty", "PORT"),
                                   CommandLine::valued("out", "DIR"),
                                   CommandLine::flag({"png"}), CommandLine::valued("dpmm", "N"),
                                   CommandLine::repeatable("fault", "MODE"), CommandLine::help()});
    // Answered before the options are checked, so --help works without --tcp or --pty.
    if (linha.has("help")) {
        QTextStream(stdout) << QString::fromLatin1(kUsage)
                                   .arg(simFaultHelp(SimLabelPrinter::faultNames()))
                                   .arg(SimSerialLabelPrinter::kSilencioMs);
        return 0;
    }
    const Opcoes opcoes = lerOpcoes(linha);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Done before the printers part ways, so it serves both. mkpath also creates missing parents
    // and succeeds when the folder already exists.
    if (!opcoes.pasta.isEmpty() && !QDir().mkpath(opcoes.pasta)) {
        err << "esteira sim printer: cannot create " << opcoes.pasta << "\n";
        return 1;
    }
    // Testing for empty is enough, since an empty --pty value was already refused.
    if (!opcoes.pty.isEmpty()) return runSerial(opcoes, out, err);
    SimLoop laco;

    SimLabelPrinter impressora(opcoes.pasta);
    impressora.setFaults(opcoes.faults);
    impressora.setPictures(opcoes.png);
    if (!impressora.listen(opcoes.host, opcoes.porta)) {
        err << "esteira sim printer: cannot listen on " << enderecoTexto(opcoes.host, opcoes.porta) << ": "
            << impressora.error() << "\n";
        return 1;
    }
    // Asks the printer rather than the options, because with port 0 the real port is known only
    // after listening.
    out << "listening on " << impressora.address() << Qt::endl;
    mostrar(impressora, out, err);

    laco.exec();

    impressora.close();
    out << "stopped, labels received: " << impressora.labels() << Qt::endl;
    return 0;
}

}  // namespace esteira
