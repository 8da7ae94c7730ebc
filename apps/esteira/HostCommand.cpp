// esteira run: the suite's host. Opens the plant database, leaves its session parameters for
// the module, loads the module, hands it the connection and opens the station.
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>

#include <QTextStream>

#include "CommandLine.h"
#include "Commands.h"
#include "DemoLinha.h"
#include "ExecucaoAutomatica.h"
#include "PlantFile.h"
#include "simulators/SimLineSignals.h"
#include "sql/Connection.h"
#include "sql/Error.h"

namespace esteira {

namespace {

// --faults is missing here although parseHostOptions knows it, since runHostCommand refuses it.
const char* kRunUsage =
    "usage: esteira run [--db FILE] [--line ID] [--date dd/mm/yyyy] [--start] [--headless]\n"
    "                   [--boxes N | --seconds S] [--log FILE] [--modal 0|1] [--module PATH]\n"
    "  The suite's host: opens the plant database FILE (the demo database when not given), loads\n"
    "  the station module, hands it the connection and opens the station window.\n"
    "  --line ID      selects the production line ID in the window\n"
    "  --date D       sets the production date (dd/mm/yyyy)\n"
    "  --start        presses \"Iniciar\" once the window is open\n"
    "  --headless     offscreen and unattended (needs --start): modal messages are answered with\n"
    "                 their default button and logged; after --boxes N boxes or --seconds S the\n"
    "                 host presses \"Parar\", waits for the reader thread and prints a summary whose\n"
    "                 last line is one JSON object\n"
    "  --log FILE     headless: appends the station log to FILE as it goes (at 10 MB the file\n"
    "                 becomes FILE.1, the three newest old files are kept; ESTEIRA_LOG_FILE does\n"
    "                 the same for any run)\n"
    "  --modal 0|1    1 (default): the window is modal; 0: the host keeps its own event loop\n"
    "  --seconds S    closes the station after S seconds (for trials)\n"
    "  --module PATH  the module to load ($ESTEIRA_MODULE, else the one of the build tree)\n"
    "The terminal's name comes from $ClientName. Exit codes: 0 done, 1 the database or the\n"
    "module failed, 2 a command line not understood.\n";

using DBSyncFn = void (*)(void*, void*, void*);
using ExFn = void (*)(void*, int);
using LibExitFn = void (*)();

// The environment variable wins over the build tree. The fallback starts from the program's own
// folder, so it does not depend on the working directory.
QString defaultModule() {
    const QString env = qEnvironmentVariable("ESTEIRA_MODULE");
    if (!env.isEmpty()) return env;
    // Build tree: bin/esteira beside lib/libproducao_automatizada.so.
    return QDir(QCoreApplication::applicationDirPath()).filePath("../lib/libproducao_automatizada.so");
}

// The host writes its session parameters where the module's DBSync reads them.
void writeSessionParams(sql::Connection& c, const QString& db) {
    const QStringList params = {"SERVER NAME=" + db, "USER NAME=korva$admin",
                                "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "LANGUAGE=1",
                                "DEFAULT COMPANY=1"};
    int order = 0;
    for (const QString& p : params) {
        // Splits at the first '=', so a database path that holds another '=' stays whole.
        // "LANGUAGE=1" becomes the name "*BDE*LANGUAGE" with the value "1", and n_value numbers
        // the entries from 1 in list order. A new entry needs an '=' of its own.
        const int eq = p.indexOf('=');
        c.execute("insert into korva.korva_session (name, c_value, n_value) values (:name, :value, :n)",
                  {{"name", "*BDE*" + p.left(eq)}, {"value", p.mid(eq + 1)}, {"n", ++order}});
    }
}

}  // namespace

// Checks the form and range of each option and throws UsageError for what it refuses. Rules that
// hold only for "esteira run" are left to runHostCommand. With --help it returns at once, so the
// other fields keep their defaults and must not be used.
HostOptions parseHostOptions(const QStringList& args) {
    const CommandLine line(args, {CommandLine::valued("db", "FILE"), CommandLine::valued("module", "PATH"),
                                  CommandLine::valued("modal", "0|1"), CommandLine::valued("seconds", "S"),
                                  CommandLine::valued("line", "ID"), CommandLine::valued("date", "dd/mm/yyyy"),
                                  CommandLine::flag({"start"}), CommandLine::flag({"headless"}),
                                  CommandLine::valued("boxes", "N"), CommandLine::valued("log", "FILE"),
                                  CommandLine::flag({"faults"}), CommandLine::help()});
    HostOptions o;
    o.help = line.has("help");
    if (o.help) return o;
    // An empty name given on purpose is refused, while a missing --db falls through to the demo
    // database below.
    if (line.has("db") && line.text("db").isEmpty()) throw UsageError{"--db wants a file name"};
    o.db = line.text("db");
    if (o.db.isEmpty()) o.db = defaultDemoDatabase();
    o.module = line.text("module");
    if (line.has("modal")) {
        const QString v = line.text("modal");
        if (v != "0" && v != "1") throw UsageError{"--modal takes 0 or 1"};
        o.modal = v.toInt();
    }
    if (line.has("seconds")) {
        bool ok = false;
        o.seconds = line.text("seconds").toDouble(&ok);
        if (!ok || !(o.seconds >= 0) || o.seconds > 24 * 3600)
            throw UsageError{"--seconds takes a number of seconds from 0 to 86400"};
    }
    if (line.has("line")) o.line = static_cast<int>(line.integer("line", -1, 0, 999999999));
    if (line.has("date")) {
        o.date = QDate::fromString(line.text("date"), QStringLiteral("dd/MM/yyyy"));
        if (!o.date.isValid()) throw UsageError{"--date takes a date as dd/mm/yyyy, got \"" + line.text("date") + "\""};
    }
    o.start = line.has("start");
    o.headless = line.has("headless");
    // The upper bound keeps the value within an int, so the cast loses nothing.
    if (line.has("boxes")) o.boxes = static_cast<int>(line.integer("boxes", -1, 1, 100000000));
    if (line.has("log")) {
        o.log = line.text("log");
        if (o.log.isEmpty()) throw UsageError{"--log wants a file name"};
    }
    o.faults = line.has("faults");
    if (line.has("boxes") && line.has("seconds")) throw UsageError{"--boxes and --seconds do not go together"};
    // --seconds is left out of this rule because it also works with a visible window, where
    // runHost closes the windows by a timer.
    if ((o.boxes > 0 || line.has("log")) && !o.headless) throw UsageError{"--boxes and --log belong to --headless runs"};
    return o;
}

int runHostCommand(const QStringList& args) {
    const HostOptions o = parseHostOptions(args);
    if (o.help) {
        QTextStream(stdout) << kRunUsage;
        return 0;
    }
    if (o.faults) throw UsageError{"--faults belongs to \"esteira demo\""};
    // Without the start there would be no reader thread, and the first tick of ExecucaoAutomatica
    // would end the run with nothing read.
    if (o.headless && !o.start) throw UsageError{"--headless needs --start"};
    return runHost(o);
}

// Runs the whole session in a fixed order: database, session parameters, module, DBSync, demo
// devices, window, event loop, LibExit. The module gets its connection through DBSync before its
// window opens, and LibExit comes last, while the connection still exists.
int runHost(const HostOptions& o) {
    // Declared first and so destroyed last: the demo line and ExecucaoAutomatica below hold
    // references to this connection.
    auto conn = openPlantDatabase(o.db);
    writeSessionParams(*conn, o.db);

    QLibrary module(o.module.isEmpty() ? defaultModule() : o.module);
    if (!module.load()) throw sql::Error("Não foi possível carregar o módulo: " + module.errorString());
    // The casts are not checked by the compiler, so the three function types above must match the
    // module's exports exactly. All three are resolved before the first is called, so a module
    // that lacks one is refused before it has been given the connection.
    auto dbSync = reinterpret_cast<DBSyncFn>(module.resolve("DBSync"));
    auto open = reinterpret_cast<ExFn>(module.resolve("Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<LibExitFn>(module.resolve("LibExit"));
    if (!dbSync || !open || !libExit) throw sql::Error("O módulo não exporta DBSync, Ex_F_ProducaoAutomatizada e LibExit.");

    // Only for runs with a window. A headless run gets its seconds through opcoes.segundos
    // instead, so that it stops the station and prints its summary rather than just losing its
    // windows.
    if (o.seconds >= 0 && !o.headless)
        QTimer::singleShot(static_cast<int>(o.seconds * 1000), qApp, [] { QApplication::closeAllWindows(); });
    dbSync(nullptr, conn.get(), nullptr);

    // The demo line's devices, made before the station opens them.
    std::unique_ptr<DemoLinha> demo;
    if (!o.demoLine.isEmpty()) {
        demo = criarDemoLinha(o.demoLine, *conn, o.faults);
        // Faults and the readings log are set before iniciar, so they are in place when the
        // devices start.
        if (!o.simFaults.isEmpty()) demo->definirFalhasSimuladas(o.simFaults);
        if (!o.readingsLog.isEmpty()) demo->registrarLeituras(o.readingsLog);
        demo->iniciar();
        QTextStream(stdout) << demo->descricao() << Qt::endl;
    }
    OpcoesEstacao opcoes;
    opcoes.linha = o.line;
    opcoes.data = o.date;
    opcoes.iniciar = o.start;
    opcoes.headless = o.headless;
    opcoes.caixas = o.boxes;
    opcoes.segundos = o.headless ? o.seconds : -1;
    opcoes.log = o.log;
    opcoes.segundosOcioso = o.linger;
    opcoes.releituraMs = o.rereadMs;
    ExecucaoAutomatica execucao(*conn, opcoes, demo.get());
    // SIGTERM (a service manager's stop) and SIGINT stop the station as its operator does.
    simulators::SimLineSignals sinais;
    // execucao is the connection's context object, so the lambda is no longer called once it is
    // gone.
    QObject::connect(&sinais, &simulators::SimLineSignals::stopRequested, &execucao,
                     [&execucao](int) { execucao.pararPorSinal(); });
    // Runs once the window is open, also inside a modal window's own loop.
    QTimer::singleShot(0, qApp, [&execucao] {
        // Closing the windows ends the modal loop or the exec below, whichever is running, so a
        // run that could not be prepared does not hang.
        if (!execucao.comecar()) QApplication::closeAllWindows();
    });
    // A headless run is opened non-modal whatever --modal says.
    open(nullptr, o.headless ? 0 : o.modal);
    int rc = 0;
    // On the non-modal path the host keeps its event loop until the station window closes.
    if ((o.modal == 0 || o.headless) && !QApplication::topLevelWidgets().isEmpty()) {
        QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QCoreApplication::quit);
        rc = QApplication::exec();
    }
    libExit();
    // For a headless run 0 means that the summary was printed. Otherwise the result is at least 1,
    // even when codigoSaida is still 0, as when the window closes before the end. A run with a
    // window that was ended by a signal also returns 0 here.
    if (o.headless || execucao.concluida()) return execucao.concluida() ? 0 : std::max(1, execucao.codigoSaida());
    return rc;
}

}  // namespace esteira
