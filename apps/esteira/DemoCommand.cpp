// esteira demo: the main job on the embedded demo plant. Creates the demo database once, moves
// a reused one's orders to today, and opens the station host on it.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include "Commands.h"
#include "DemoLinha.h"
#include "plantdb/PlantDb.h"

namespace esteira {

// A variable set to an empty string counts as not set, so the fallback path applies. The generic
// data location is shared between programs, which is why the path adds an esteira folder of its
// own.
QString defaultDemoDatabase() {
    const QString env = qEnvironmentVariable("ESTEIRA_DEMO_DB");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/esteira/demo.db";
}

namespace {

// The workstations the demo plant has station parameters for.
const QStringList kEstacoesDaDemo = {QStringLiteral("ESTEIRA-DEMO"), QStringLiteral("ESTEIRA-DEMO-REDE")};

// The figures quoted in this text live elsewhere and have to change together with it: the 20 boxes
// in runDemoCommand, the 2500 ms in HostOptions::rereadMs, the one box in four in the demo lines,
// and the mode names in the simulators' fault tables.
const char* kDemoUsage =
    "usage: esteira demo [--line serial|aplipack|torfresma|asuan] [--start] [--faults]\n"
    "                    [--headless --boxes N | --seconds S] [--log FILE] [--db FILE]\n"
    "                    [--date dd/mm/yyyy] [--modal 0|1] [--module PATH]\n"
    "                    [--sim-faults MODE,...] [--reread MS] [--readings-log FILE] [--linger S]\n"
    "  The station on the demo plant: creates the demo plant database FILE the first time\n"
    "  ($ESTEIRA_DEMO_DB, else esteira/demo.db in the user's data folder), moves its orders to\n"
    "  today when it is reused, simulates the line's devices and a network label printer in this\n"
    "  process, and opens the station on it as \"esteira run\" does (same options).\n"
    "  --line KIND    the line whose boxes are simulated: serial (line 1, bar-code reader and\n"
    "                 scale, the default), aplipack (line 2, a controller the station connects to),\n"
    "                 torfresma (line 3, a controller connecting to the station) or asuan (line 4,\n"
    "                 a PLC read through the OPC client library)\n"
    "  --start        presses \"Iniciar\"; the simulated conveyor then brings one box after another\n"
    "  --faults       mixes failing boxes into the good ones (one in four: unknown or reused\n"
    "                 pre-label, short code, heavy or light box; unread box; controller faults;\n"
    "                 box without pieces)\n"
    "  --headless     offscreen, starts by itself, stops after --boxes N (default 20) or --seconds S\n"
    "                 and prints a summary whose last line is one JSON object\n"
    "  --sim-faults MODE,...  fault modes of the line's simulators: one box in every four goes out\n"
    "                 with one of them, each in turn (restart, cold-restart and twice stay on):\n"
    "                 serial damaged, silent, cut\n"
    "                 (the scale), double (the reader); aplipack drop, split, garbage, silent,\n"
    "                 damaged-field; torfresma the same and twice; asuan refuse-write, slow,\n"
    "                 read-exception, restart, silent, data-exception, cold-restart, lost-answer,\n"
    "                 empty-data, repeat-data; every line refuse, stall, reset, paper-out,\n"
    "                 head-open, pause, mute (the printer, see esteira sim printer --help). A box\n"
    "                 the station does not answer within --reread MS (2500) is read again, faults\n"
    "                 off\n"
    "  --readings-log FILE  appends one line per reading sent: its pre-label, \"-\" for none\n"
    "  --linger S     headless: after the last box the station keeps waiting S seconds before\n"
    "                 \"Parar\" (it says so on a line of its own)\n"
    "  The summary of a headless run adds the readings sent and \"wrong_peer\", the answers\n"
    "  that reached a controller connection that sent no reading (-1: the line cannot tell).\n"
    "  The terminal is $ClientName when it names one of the demo's workstations (ESTEIRA-DEMO,\n"
    "  ESTEIRA-DEMO-REDE), else ESTEIRA-DEMO.\n";

// "--line KIND" of the demo names a conveyor kind; the host's --line takes a line id.
QString tipoDaDemo(QStringList& args) {
    // Both words are taken out of args, because the host's parser would read the kind as a line
    // id. The default is returned with args untouched.
    const qsizetype i = args.indexOf(QStringLiteral("--line"));
    if (i < 0) return QStringLiteral("serial");
    if (i + 1 >= args.size()) throw UsageError{"--line wants a conveyor kind: serial, aplipack, torfresma or asuan"};
    const QString kind = args.at(i + 1);
    // The kind was copied out above, since removing the two entries shifts whatever follows them.
    args.remove(i, 2);
    // The comparison is exact, so "Serial" is refused just as a misspelt kind is.
    if (kind == QLatin1String("serial") || kind == QLatin1String("aplipack") || kind == QLatin1String("torfresma") ||
        kind == QLatin1String("asuan"))
        return kind;
    throw UsageError{"unknown conveyor kind \"" + kind + "\" (serial, aplipack, torfresma or asuan)"};
}

// Takes "--NAME VALUE" out of args; empty when absent.
QString tirarValor(QStringList& args, const QString& nome, const char* oQue) {
    // An empty value is refused along with a missing one, so an empty result can only mean that
    // the option was absent; the caller relies on this to tell "not given" apart.
    const qsizetype i = args.indexOf("--" + nome);
    if (i < 0) return {};
    if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) throw UsageError{"--" + nome + " wants " + oQue};
    const QString valor = args.at(i + 1);
    args.remove(i, 2);
    // The first pair is already gone here, so a remaining match is a second use: "--linger 5
    // --linger 6" leaves "--linger 6" and throws.
    if (args.contains("--" + nome)) throw UsageError{"--" + nome + " given twice"};
    return valor;
}

}  // namespace

// The demo's own options are drawn out of a copy of the arguments first, and what is left goes to
// the host's parser. Then come the checks that depend on the line kind or on headless, the
// environment, the database and last the host, whose exit code is returned. Bad options leave as
// UsageError.
int runDemoCommand(const QStringList& args) {
    // Every option is checked before the database is made.
    QStringList resto = args;
    const QString tipo = tipoDaDemo(resto);
    const QString simFaults = tirarValor(resto, QStringLiteral("sim-faults"), "fault modes, comma separated");
    const QString readingsLog = tirarValor(resto, QStringLiteral("readings-log"), "a file name");
    const QString linger = tirarValor(resto, QStringLiteral("linger"), "a number of seconds");
    const QString reread = tirarValor(resto, QStringLiteral("reread"), "a number of milliseconds");
    HostOptions options = parseHostOptions(resto);
    // Help is answered after the demo's options were drawn out, so an unknown --line kind still
    // throws even when --help stands beside it.
    if (options.help) {
        QTextStream(stdout) << kDemoUsage;
        return 0;
    }
    // The accepted modes depend on the kind, so "drop" passes on the aplipack line and is refused
    // on the serial one.
    const QStringList modos = modosDeFalhaDaDemo(tipo);
    // Empty parts are skipped and blanks trimmed: "drop,, split," gives drop and split.
    for (const QString& parte : simFaults.split(u',', Qt::SkipEmptyParts)) {
        const QString modo = parte.trimmed();
        if (!modos.contains(modo))
            throw UsageError{"the " + tipo + " line has no fault mode \"" + modo + "\" (" + modos.join(", ") + ")"};
        // The order typed is the order in which the modes take their turns. A repeated mode is
        // kept once, or it would get two turns in each round.
        if (!options.simFaults.contains(modo)) options.simFaults << modo;
    }
    options.readingsLog = readingsLog;
    if (!linger.isEmpty()) {
        bool ok = false;
        options.linger = linger.toDouble(&ok);
        if (!ok || !(options.linger >= 0) || options.linger > 3600)
            throw UsageError{"--linger takes a number of seconds from 0 to 3600"};
        if (!options.headless) throw UsageError{"--linger belongs to --headless runs"};
    }
    if (!reread.isEmpty()) {
        bool ok = false;
        options.rereadMs = reread.toInt(&ok);
        if (!ok || options.rereadMs < 200 || options.rereadMs > 60000)
            throw UsageError{"--reread takes a number of milliseconds from 200 to 60000"};
    }
    options.line = linhaDoTipo(tipo);
    options.demoLine = tipo;
    // Nobody can press the button in a headless run, so start is forced. A negative limit means
    // not given: with --seconds 30 alone, boxes stays at -1 and only the time ends the run; with
    // neither, 20 boxes keep the run from going on without a limit.
    if (options.headless) {
        options.start = true;
        if (options.boxes < 0 && options.seconds < 0) options.boxes = 20;
    }
    const QString db = options.db;
    QTextStream out(stdout);
    // The demo plant's station parameters belong to its own workstations: a name from the
    // environment that the demo does not know (the machine's own) would leave it without devices.
    const QString estacao = qEnvironmentVariable("ClientName");
    // An unset or empty name is replaced without a message, as there is nothing of the user's to
    // override. The change holds for this process only, and has to come before runHost so that the
    // station started there finds the demo's name.
    if (!kEstacoesDaDemo.contains(estacao)) {
        if (!estacao.isEmpty()) out << "the demo runs as workstation ESTEIRA-DEMO, not " << estacao << "\n";
        qputenv("ClientName", "ESTEIRA-DEMO");
    }
    if (!QFileInfo::exists(db)) {
        // Its folder is made by the database's creation, for the station's user and group only.
        plantdb::create(db, true);
        out << "created demo plant database " << db << "\n";
    } else {
        plantdb::moveDemoToToday(db);
        out << "using demo plant database " << db << "\n";
    }
    // The stream buffers its text and lives until this function returns. Without the flush these
    // lines could appear after the host's own output, at the end of the run.
    out.flush();
    return runHost(options);
}

}  // namespace esteira
