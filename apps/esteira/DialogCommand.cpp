// esteira dialog: the shared dialogs on their own, on a plant database opened as "Data_Base".
#include <QTextStream>
#include <optional>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "dialogs/ErrorTableReport.h"

namespace esteira {

namespace {

const char* kDialogUsage =
    "usage: esteira dialog error-table|search [options]\n"
    "  esteira dialog error-table --db FILE [--pdf OUT]\n"
    "      the table of error codes: written to OUT as PDF, or shown in the preview window\n"
    "  esteira dialog search --db FILE [--result N] [--order COLUMN] \"SQL\"\n"
    "      the search dialog on the statement; prints the chosen value of column N (1-based,\n"
    "      default 1) and exits 0, or exits 1 when the search is cancelled\n";

struct Options {
    QString db;
    QString pdf;
    QString order;
    int result = 1;
    QStringList statements;
    bool help = false;
};

Options parse(const QStringList& args) {
    const CommandLine line(args,
                           {CommandLine::valued("db", "FILE"), CommandLine::valued("pdf", "OUT"),
                            CommandLine::valued("order", "COLUMN"), CommandLine::valued("result", "N"),
                            CommandLine::help()},
                           CommandLine::Arguments::Anywhere);
    Options o;
    for (const char* name : {"db", "pdf", "order"})
        if (line.has(name) && line.text(name).isEmpty())
            throw UsageError{QStringLiteral("--%1 wants a value, not an empty text").arg(QLatin1String(name))};
    o.db = line.text("db");
    o.pdf = line.text("pdf");
    o.order = line.text("order");
    if (line.has("result")) {
        bool ok = false;
        o.result = line.text("result").toInt(&ok);
        if (!ok || o.result < 1) throw UsageError{"--result takes a column number from 1"};
    }
    o.help = line.has("help");
    o.statements = line.arguments();
    return o;
}

// The plant database as the dialogs' statements name it.
std::shared_ptr<sql::Connection> openPlant(const QString& path) {
    if (path.isEmpty()) throw UsageError{"--db FILE is required"};
    return openPlantDatabase(path);
}

int errorTable(const Options& o) {
    if (!o.statements.isEmpty()) throw UsageError{"error-table takes no statement"};
    if (!o.order.isEmpty()) throw UsageError{"--order belongs to search"};
    sql::Database database(QStringLiteral("Data_Base"));
    database.adopt(openPlant(o.db));
    dialogs::ErrorTableReport report;
    if (o.pdf.isEmpty())
        dialogs::ImprimirTabelaErros(report, dialogs::ReportDevice::Screen);
    else
        dialogs::GravarTabelaErrosPdf(report, o.pdf);
    return 0;
}

int search(const Options& o) {
    if (o.statements.size() != 1) throw UsageError{"search takes one statement"};
    if (!o.pdf.isEmpty()) throw UsageError{"--pdf belongs to error-table"};
    sql::Database database(QStringLiteral("Data_Base"));
    database.adopt(openPlant(o.db));
    dialogs::TF_PesquisaGlobal5 dialog;
    const std::optional<QString> chosen = dialog.Open(o.statements.first(), o.result, o.order);
    if (!chosen) return 1;
    QTextStream(stdout) << *chosen << "\n";
    return 0;
}

}  // namespace

int runDialogCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"dialog needs error-table or search"};
    const QString kind = args.first();
    const Options o = parse(args.mid(1));
    if (kind == "--help" || kind == "-h" || o.help) {
        QTextStream(stdout) << kDialogUsage;
        return 0;
    }
    if (kind == "error-table") return errorTable(o);
    if (kind == "search") return search(o);
    throw UsageError{"unknown dialog \"" + kind + "\""};
}

}  // namespace esteira
