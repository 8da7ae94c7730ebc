// esteira demo: the main job on the embedded demo plant. Creates the demo database once, moves
// a reused one's orders to today, and opens the station host on it.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include "Commands.h"
#include "plantdb/PlantDb.h"

namespace esteira {

QString defaultDemoDatabase() {
    const QString env = qEnvironmentVariable("ESTEIRA_DEMO_DB");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/esteira/demo.db";
}

namespace {

const char* kDemoUsage =
    "usage: esteira demo [--line serial] [--start] [--faults] [--headless --boxes N | --seconds S]\n"
    "                    [--log FILE] [--db FILE] [--date dd/mm/yyyy] [--modal 0|1] [--module PATH]\n"
    "  The station on the demo plant: creates the demo plant database FILE the first time\n"
    "  ($ESTEIRA_DEMO_DB, else esteira/demo.db in the user's data folder), moves its orders to\n"
    "  today when it is reused, starts a simulated bar-code reader, scale and network label printer\n"
    "  for the line, and opens the station on it as \"esteira run\" does (same options).\n"
    "  --line serial  the line whose boxes are simulated: the serial reader-and-scale line (1)\n"
    "  --start        presses \"Iniciar\"; the simulated conveyor then brings one box after another\n"
    "  --faults       mixes failing boxes (unknown or reused pre-label, short code, heavy or light\n"
    "                 box) into the good ones\n"
    "  --headless     offscreen, starts by itself, stops after --boxes N (default 20) or --seconds S\n"
    "                 and prints a summary whose last line is one JSON object\n"
    "  The terminal is $ClientName, ESTEIRA-DEMO when unset.\n";

// "--line KIND" of the demo names a conveyor kind; the host's --line takes a line id.
int linhaDaDemo(QStringList& args) {
    const qsizetype i = args.indexOf(QStringLiteral("--line"));
    if (i < 0) return 1;
    if (i + 1 >= args.size()) throw UsageError{"--line wants a conveyor kind: serial"};
    const QString kind = args.at(i + 1);
    args.remove(i, 2);
    if (kind == QLatin1String("serial")) return 1;
    if (kind == QLatin1String("aplipack") || kind == QLatin1String("torfresma") || kind == QLatin1String("asuan"))
        throw UsageError{"the demo does not simulate the " + kind + " line yet; use --line serial"};
    throw UsageError{"unknown conveyor kind \"" + kind + "\" (serial)"};
}

}  // namespace

int runDemoCommand(const QStringList& args) {
    // Every option is checked before the database is made.
    QStringList resto = args;
    const int linha = linhaDaDemo(resto);
    HostOptions options = parseHostOptions(resto);
    if (options.help) {
        QTextStream(stdout) << kDemoUsage;
        return 0;
    }
    options.line = linha;
    options.demoLine = true;
    if (options.headless) {
        options.start = true;
        if (options.boxes < 0 && options.seconds < 0) options.boxes = 20;
    }
    const QString db = options.db;
    // The demo plant's station parameters belong to this workstation name.
    if (qEnvironmentVariableIsEmpty("ClientName")) qputenv("ClientName", "ESTEIRA-DEMO");
    QTextStream out(stdout);
    if (!QFileInfo::exists(db)) {
        QDir().mkpath(QFileInfo(db).absolutePath());
        plantdb::create(db, true);
        out << "created demo plant database " << db << "\n";
    } else {
        plantdb::moveDemoToToday(db);
        out << "using demo plant database " << db << "\n";
    }
    out.flush();
    return runHost(options);
}

}  // namespace esteira
