// esteira sim plc: the PLC of an Asuan line as a Modbus TCP server, driving the ready/data flag
// handshake for a queue of box strings. The first line on stdout names the address it listens on.
#include <limits>
#include <stdexcept>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "simulators/SimEndereco.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLinhasDoScript.h"
#include "simulators/SimLoop.h"
#include "simulators/SimPlc.h"

namespace esteira {

using namespace simulators;

namespace {

// The single %1 is filled by QString::arg with the fault list built from SimPlc::faultNames(), so
// the modes shown are the ones the parser is given. The text is read as Latin-1, so additions must
// stay within that character set.
const char* kUsage =
    "usage: esteira sim plc --tcp HOST:PORT [--ready N] [--data N] [--base N]\n"
    "                       [--script FILE | --boxes-from DB --line ID] [--count N] [--fault MODE]\n"
    "  --tcp HOST:PORT    address to listen on for the station; port 0 takes any free port\n"
    "  --ready N          holding register of the ready flag the station writes (10)\n"
    "  --data N           holding register of the data flag (11)\n"
    "  --base N           first of the 32 data registers, one character code each (100)\n"
    "  --script FILE      one box string per line (up to 32 characters)\n"
    "  --boxes-from DB    the unused pre-labels of --line ID in the plant database DB, each with\n"
    "                     its product and the product's gross weight, one piece\n"
    "  --count N          at most N boxes\n"
    "  --fault MODE       fail on purpose (repeatable, or a comma list):\n"
    "%1"
    "  --slow-delay MS    the wait before each answer when slow (1000)\n"
    "  --restart-every MS how long it serves between restarts (10000)\n"
    "  --restart-pause MS how long it stays away on a restart (1000)\n"
    "Prints \"listening on HOST:PORT\" first, then one line per box delivered and per flag change.\n"
    "Keeps serving after the last box; stops on SIGINT or SIGTERM.\n";

}  // namespace

// Works in stages: check the options, load the boxes, then start the server and wait. Bad options
// leave as a UsageError for the caller to handle; a failed load or a failed start is noted and
// gives 1; help and a normal stop give 0.
int runSimPlc(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("ready", "N"),
                               CommandLine::valued("data", "N"), CommandLine::valued("base", "N"),
                               CommandLine::valued("script", "FILE"), CommandLine::valued("boxes-from", "DB"),
                               CommandLine::valued("line", "ID"), CommandLine::valued("count", "N"),
                               CommandLine::repeatable("fault", "MODE"), CommandLine::valued("slow-delay", "MS"),
                               CommandLine::valued("restart-every", "MS"), CommandLine::valued("restart-pause", "MS"),
                               CommandLine::help()});
    if (o.has("help")) {
        simPrintLine(QString::fromLatin1(kUsage).arg(simFaultHelp(SimPlc::faultNames())).trimmed());
        return 0;
    }
    if (!o.has("tcp")) throw UsageError{"missing --tcp HOST:PORT"};
    if (o.has("script") && o.has("boxes-from")) throw UsageError{"give only one of --script FILE or --boxes-from DB"};
    // The inequality holds when just one of the two is present, so both together or neither pass.
    if (o.has("boxes-from") != o.has("line")) throw UsageError{"--boxes-from DB goes with --line ID"};
    const SimEnderecoTcp tcp = simEnderecoTcp(o.text("tcp"), "--tcp");
    SimPlc::Tags tags;
    // The values already in tags serve as the defaults, so an omitted option leaves its register
    // unchanged. The range is that of a 16-bit Modbus address.
    tags.pronto = static_cast<int>(o.integer("ready", tags.pronto, 0, 65535));
    tags.dados = static_cast<int>(o.integer("data", tags.dados, 0, 65535));
    // The upper limit leaves room for the whole data block: with 32 registers the highest base is
    // 65535 - 31 = 65504, whose last register is 65535.
    tags.base = static_cast<int>(o.integer("base", tags.base, 0, 65535 - (SimPlc::kRegistrosDados - 1)));
    if (tags.pronto == tags.dados) throw UsageError{"--ready and --data need two registers"};
    // The block is half open. With base 100 it covers 100 to 131, so a flag at 99 or 132 passes
    // and one at 131 is refused; otherwise a flag and a character of the box string would share a
    // register.
    for (const int flag : {tags.pronto, tags.dados}) {
        if (flag >= tags.base && flag < tags.base + SimPlc::kRegistrosDados)
            throw UsageError{"the flags must lie outside the 32 data registers from --base"};
    }
    // The fallback 0 lies outside the accepted range and stands for no line. It is not used for a
    // query, because --boxes-from has been tied to --line above.
    const qint64 linha = o.integer("line", 0, 1, std::numeric_limits<qint64>::max());
    // -1 means no limit, since 0 is a count the user may ask for.
    const qint64 quantidade = o.integer("count", -1, 0, std::numeric_limits<int>::max());
    const SimPlc::Faults faults = simParseFaults(o.values("fault"), SimPlc::faultNames());
    SimPlc::FaultTiming timing;
    timing.slowDelayMs = static_cast<int>(o.integer("slow-delay", timing.slowDelayMs, 0, 3600 * 1000));
    timing.restartEveryMs = static_cast<int>(o.integer("restart-every", timing.restartEveryMs, 1, 24 * 3600 * 1000));
    timing.restartPauseMs = static_cast<int>(o.integer("restart-pause", timing.restartPauseMs, 0, 3600 * 1000));

    QStringList caixas;
    // The queue is loaded before the server exists, so an unreadable source ends the command
    // without a port having been opened.
    try {
        if (o.has("script")) {
            caixas = simLinhasDoScript(o.text("script"));
            // A limit larger than the list keeps the whole list, and 0 leaves it empty.
            if (quantidade >= 0) caixas = caixas.mid(0, quantidade);
        } else if (o.has("boxes-from")) {
            const auto conexao = openPlantDatabase(o.text("boxes-from"));
            caixas = simPlcCaixasDaLinha(*conexao, linha, quantidade);
            // An empty result is an error for the database source alone. An empty script, or no
            // source at all, goes on with an empty queue and still serves.
            if (caixas.isEmpty())
                throw std::runtime_error(QStringLiteral("line %1 has no unused pre-labels").arg(linha).toStdString());
        }
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim plc: ") + e.what());
        return 1;
    }

    // Declared before the server so that it is destroyed after it.
    SimLoop laco;
    SimPlc plc(tags);
    // Set before the queue is filled and the server started, so that events from those steps are
    // printed too.
    plc.aoEvento = [](const QString& t) { simPrintLine(t); };
    plc.setFaultTiming(timing);
    plc.setFaults(faults);
    for (const QString& c : caixas) plc.enfileirar(c);
    quint16 porta = 0;
    try {
        // The port printed below is the one returned here, not the one asked for; with port 0 a
        // client could not find the server otherwise.
        porta = plc.iniciar(tcp.host, tcp.porta);
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim plc: ") + e.what());
        return 1;
    }
    // An IPv6 address has colons of its own, so it gets brackets to keep the port apart: ::1 with
    // port 502 prints as [::1]:502.
    const QString host = tcp.host.contains(':') ? "[" + tcp.host + "]" : tcp.host;
    simPrintLine(QStringLiteral("listening on %1:%2").arg(host).arg(porta));
    if (!faults.empty()) simNote("fault modes: " + simFaultList(faults, SimPlc::faultNames()));
    // Blocks until the loop is told to stop. The server is stopped before the total is read, so
    // the last line reports the count after serving has ended.
    laco.exec();
    plc.parar();
    simPrintLine(QStringLiteral("stopped, boxes delivered: %1").arg(plc.entregues()));
    return 0;
}

}  // namespace esteira
