// esteira db: create the embedded plant database and run statements on it.
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "CommandLine.h"
#include "Commands.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Error.h"

namespace esteira {

namespace {

QString cell(const sql::Value& v) {
    if (v.type() == sql::DataType::DateTime)
        return v.toDateTime().toQDateTime().toString("dd/MM/yyyy HH:mm:ss");
    if (v.type() == sql::DataType::Blob) return QString("<blob %1 bytes>").arg(v.toBlob().size());
    return v.toString();
}

// A value given on the command line: a number when it reads as one, else text.
sql::Value argumentValue(const QString& text) {
    static const QRegularExpression number("^-?\\d+(\\.\\d+)?$");
    if (number.match(text).hasMatch())
        return text.contains('.') ? sql::Value(text.toDouble()) : sql::Value(static_cast<std::int64_t>(text.toLongLong()));
    return sql::Value(text);
}

int init(const QStringList& args) {
    const CommandLine o(args, {CommandLine::flag({"demo"}), CommandLine::flag({"force"})},
                        CommandLine::Arguments::Anywhere);
    const QStringList files = o.arguments();
    if (files.isEmpty()) throw UsageError{"db init needs a FILE"};
    if (files.size() > 1) throw UsageError{"more than one database file"};
    const QString& file = files.first();
    const bool demo = o.has("demo");
    plantdb::create(file, demo, o.has("force"));
    QTextStream(stdout) << "created " << (demo ? "demo " : "") << "plant database " << file << "\n";
    return 0;
}

// No options: everything after FILE is the statement and its parameters, as typed.
int query(const QStringList& args) {
    QStringList rest = CommandLine(args, {}, CommandLine::Arguments::OptionsFirst).arguments();
    if (rest.size() < 2) throw UsageError{"db query needs FILE and SQL"};
    const QString file = rest.takeFirst();
    const QString statement = rest.takeFirst();
    std::vector<sql::Param> params;
    for (const QString& a : rest) {
        const int eq = a.indexOf('=');
        if (eq <= 0) throw UsageError{"parameter \"" + a + "\" is not name=value"};
        params.push_back({a.left(eq), argumentValue(a.mid(eq + 1))});
    }
    if (!plantdb::isPlantDatabase(file))
        throw sql::Error(QString("\"%1\" não é um banco de dados da planta.").arg(file));
    plantdb::registerHooks();
    auto conn = sql::Connection::open(sql::ConnectOptions::sqliteFile(file));
    const sql::ResultSet rs = conn->execute(statement, params);
    QTextStream out(stdout);
    if (rs.columns.empty()) {
        out << rs.rowsAffected << " row(s) affected\n";
        return 0;
    }
    QStringList header;
    for (const auto& c : rs.columns) header << c.name;
    out << header.join('\t') << "\n";
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (const auto& v : row) cells << cell(v);
        out << cells.join('\t') << "\n";
    }
    return 0;
}

}  // namespace

int runDbCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"db needs a sub-command (init, query)"};
    const QString sub = args.first();
    if (sub == "init") return init(args.mid(1));
    if (sub == "query") return query(args.mid(1));
    throw UsageError{"unknown db sub-command \"" + sub + "\""};
}

}  // namespace esteira
