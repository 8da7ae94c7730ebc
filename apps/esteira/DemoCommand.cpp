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
    "usage: esteira demo [--db FILE] [--modal 0|1] [--seconds S] [--module PATH]\n"
    "  The station on the demo plant: creates the demo plant database FILE the first time\n"
    "  ($ESTEIRA_DEMO_DB, else esteira/demo.db in the user's data folder), moves its orders to\n"
    "  today when it is reused, and opens the station as \"esteira run\" does (same options).\n"
    "  The terminal is $ClientName, ESTEIRA-DEMO when unset.\n";

}  // namespace

int runDemoCommand(const QStringList& args) {
    // Every option is checked before the database is made.
    const HostOptions options = parseHostOptions(args);
    if (options.help) {
        QTextStream(stdout) << kDemoUsage;
        return 0;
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
