// esteira db: create the embedded plant database and run statements on it.
#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/Tokenizer.h"

namespace esteira {

namespace {

const char* kDbUsage =
    "usage: esteira db init|query ...\n"
    "  esteira db init FILE [--demo] [--force]\n"
    "      creates an empty plant database (--demo: with the demo plant)\n"
    "  esteira db query FILE \"SQL\" [name[:type]=value ...]\n"
    "      runs one statement on it and prints the rows (esteira db query --help)\n";

const char* kInitUsage =
    "usage: esteira db init FILE [--demo] [--force]\n"
    "  Creates an empty plant database in FILE (one more file per schema beside it).\n"
    "  --demo    adds the demo plant: company, lines, products, today's orders, pre-labels\n"
    "  --force   replaces an existing FILE; without it an existing file is an error\n";

const char* kQueryUsage =
    "usage: esteira db query FILE \"SQL\" [name[:type]=value ...]\n"
    "  Runs one statement, in the plant's Oracle dialect, on the plant database FILE. Rows are\n"
    "  printed one a line under a line of column names, values separated by tabs; inside a\n"
    "  value a tab is written \\t, a line end \\n or \\r and a backslash \\\\; a null is empty.\n"
    "  A statement without rows prints how many rows it changed.\n"
    "Parameters: each :name of the statement takes one name=value (letter case aside).\n"
    "  A value is text exactly as typed (leading zeros and every digit kept; an empty text is\n"
    "  null, as in the plant) unless a type is given:\n"
    "      name:int=5          a whole number (64 bits)\n"
    "      name:float=1.5      a number, with \".\" for decimals\n"
    "      name:date=15/12/2026 [or \"15/12/2026 13:45[:30]\", or 2026-12-15]\n"
    "      name:text=007       text, as without a type\n"
    "      name:null           null\n"
    "  A parameter the statement does not name, one given twice, one the statement names but\n"
    "  that is not given, and a value that is not of its type are errors (exit 2): nothing runs.\n"
    "A database another program is writing is waited for (2 min, or $ESTEIRA_BUSY_TIMEOUT_MS\n"
    "milliseconds) and then reported as locked, naming that program when the system tells.\n"
    "Exit codes: 0 done, 1 the database or the statement failed, 2 a command line not understood.\n";

// One value as a single line: the separators and line ends it holds are escaped.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    // A single pass, so the backslashes it adds are not escaped again. A real tab becomes \t while
    // a typed backslash followed by "t" becomes \\t, which lets a reader of the output tell them
    // apart.
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\r': out += QLatin1String("\\r"); break;
            default: out += c;
        }
    }
    return out;
}

// Dates get one fixed format and blobs show just their size. Everything else goes through
// escaped(), because query() relies on a cell holding no raw tab or line end.
QString cell(const sql::Value& v) {
    if (v.type() == sql::DataType::DateTime)
        return v.toDateTime().toQDateTime().toString("dd/MM/yyyy HH:mm:ss");
    if (v.type() == sql::DataType::Blob) return QString("<blob %1 bytes>").arg(v.toBlob().size());
    return escaped(v.toString());
}

// "15/12/2026", "15/12/2026 13:45", "15/12/2026 13:45:30" or "2026-12-15" (with the same times).
std::optional<platform::DateTime> dateArgument(const QString& text) {
    // A format has to match the whole text, so "15/12/2026 13:45" fails the first and is taken by
    // the second. A date without a time becomes midnight. An impossible date such as 31/02/2026
    // matches none and ends as nullopt.
    for (const char* format : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-dd",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (dt.isValid()) return platform::DateTime::fromQDateTime(dt);
    }
    return std::nullopt;
}

// One parameter as typed: "name=value", "name:type=value" or "name:null".
sql::Param parameter(const QString& arg) {
    // The groups are name, type, the "=" itself and the value: "id:int=5" gives id, int, = and 5.
    // A name cannot hold "=", so the first one splits and "a=b=c" has the value "b=c". The dot
    // option lets a value span several lines.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$#]*)(?::([A-Za-z]+))?(?:(=)(.*))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(arg);
    // Group 3 tells "name=" (an empty value, accepted) from a bare "name" (refused). Group 4 is
    // empty in both cases and could not.
    if (!m.hasMatch() || (m.captured(3).isEmpty() && m.captured(2) != QLatin1String("null")))
        throw UsageError{"parameter \"" + arg + "\" is not name=value or name:type=value"};
    const QString name = m.captured(1);
    const QString type = m.captured(2).toLower();
    const QString value = m.captured(4);
    const QString typed = name + ':' + type;
    // Builds the error without throwing it, so each caller writes "throw wrong(...)" and the exit
    // stays visible there.
    const auto wrong = [&](const QString& want) {
        return UsageError{"parameter " + typed + " wants " + want + ", not \"" + value + "\""};
    };
    // No type means text, so "code=007" keeps its zeros and is not trimmed, unlike the int, float
    // and date values below.
    if (type.isEmpty() || type == QLatin1String("text")) return {name, sql::Value(value)};
    if (type == QLatin1String("int")) {
        static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
        bool ok = false;
        const qint64 v = value.trimmed().toLongLong(&ok);
        // Two tests for two failures: the pattern demands an optional sign and digits, and ok
        // catches overflow. 9223372036854775808 has the right form but is one above the largest
        // qint64, so the conversion fails.
        if (!digits.match(value.trimmed()).hasMatch() || !ok)
            throw wrong(QStringLiteral("a whole number from %1 to %2").arg(std::numeric_limits<qint64>::min())
                            .arg(std::numeric_limits<qint64>::max()));
        return {name, sql::Value(static_cast<std::int64_t>(v))};
    }
    if (type == QLatin1String("float")) {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) throw wrong(QStringLiteral("a number such as 1.5"));
        return {name, sql::Value(v)};
    }
    if (type == QLatin1String("date")) {
        const auto d = dateArgument(value);
        if (!d) throw wrong(QStringLiteral("a date such as 15/12/2026 or 15/12/2026 13:45"));
        return {name, sql::Value(*d)};
    }
    if (type == QLatin1String("null")) {
        // Tests for the "=" and not for the value, so "x:null=" is refused as well as "x:null=5".
        if (!m.captured(3).isEmpty()) throw UsageError{"parameter " + typed + " takes no value"};
        return {name, sql::Value()};
    }
    // Quotes captured(2) because type has been lower-cased; the message shows the spelling that
    // was typed.
    throw UsageError{"parameter " + name + " has the unknown type \"" + m.captured(2) +
                     "\"; known: int, float, date, text, null"};
}

// The parameters, checked against the names the statement uses, before anything runs.
std::vector<sql::Param> parameters(const QString& statement, const QStringList& args) {
    // Checks both ways: the first loop refuses arguments the statement does not name, the second
    // finds names that got no argument. The result keeps the order of the arguments, not that of
    // the statement.
    const QStringList used = sql::parameterNames(statement);
    std::vector<sql::Param> params;
    QStringList given;
    for (const QString& a : args) {
        sql::Param p = parameter(a);
        // Letter case is ignored here as in the lookup below; otherwise "id=1 ID=2" would bind one
        // parameter twice.
        if (given.contains(p.name, Qt::CaseInsensitive))
            throw UsageError{"parameter " + p.name + " given twice"};
        // Finds the statement's own spelling, which then replaces the typed one: with :Lote in the
        // SQL, "lote=7" is passed on as Lote.
        const auto in = std::find_if(used.begin(), used.end(),
                                     [&](const QString& u) { return u.compare(p.name, Qt::CaseInsensitive) == 0; });
        if (in == used.end())
            throw UsageError{"parameter " + p.name + " is not in the statement" +
                             (used.isEmpty() ? QString(", which has none") : "; it has :" + used.join(", :"))};
        given << p.name;
        p.name = *in;  // as the statement writes it
        params.push_back(std::move(p));
    }
    for (const QString& name : used)
        if (!given.contains(name, Qt::CaseInsensitive))
            throw UsageError{"parameter " + name + " has no value (give " + name + "=VALUE)"};
    return params;
}

int init(const QStringList& args) {
    const CommandLine o(args, {CommandLine::flag({"demo"}), CommandLine::flag({"force"}), CommandLine::help()},
                        CommandLine::Arguments::Anywhere);
    // Tested before the files are counted, so "db init --help" works without a FILE.
    if (o.has("help")) {
        QTextStream(stdout) << kInitUsage;
        return 0;
    }
    const QStringList files = o.arguments();
    if (files.isEmpty()) throw UsageError{"db init needs a FILE"};
    if (files.size() > 1) throw UsageError{"more than one database file"};
    const QString& file = files.first();
    const bool demo = o.has("demo");
    // An existing file is not looked for here; the force switch is handed on and the decision
    // belongs to create(). The success line below is reached when create() returns without
    // throwing.
    plantdb::create(file, demo, o.has("force"));
    QTextStream(stdout) << "created " << (demo ? "demo " : "") << "plant database " << file << "\n";
    return 0;
}

// Only --help before FILE: everything after FILE is the statement and its parameters, as typed.
int query(const QStringList& args) {
    // With this mode a statement that begins with an SQL comment ("-- note") stays an argument and
    // is not read as an option.
    const CommandLine line(args, {CommandLine::help()}, CommandLine::Arguments::OptionsFirst);
    if (line.has("help")) {
        QTextStream(stdout) << kQueryUsage;
        return 0;
    }
    QStringList rest = line.arguments();
    // Must come before the two takeFirst() calls, which need a non-empty list. They take FILE and
    // then SQL, and what remains is the parameters.
    if (rest.size() < 2) throw UsageError{"db query needs FILE and SQL"};
    const QString file = rest.takeFirst();
    const QString statement = rest.takeFirst();
    // Done before the database is opened, so a mistyped parameter is reported without touching the
    // file.
    const std::vector<sql::Param> params = parameters(statement, rest);
    auto conn = openPlantDatabase(file);
    sql::ResultSet rs;
    try {
        rs = conn->execute(statement, params);
    } catch (const sql::Error& e) {
        // A lock timeout alone is reworded; any other SQL error goes up unchanged.
        if (!isLockTimeout(e)) throw;
        conn.reset();  // its locks must not hide the other program's
        throw plantLockedError(file);
    }
    QTextStream out(stdout);
    // The absence of columns, not of rows, marks a statement that returns none. A query that
    // matches nothing still has columns and prints its header line alone.
    if (rs.columns.empty()) {
        out << rs.rowsAffected << " row(s) affected\n";
        return 0;
    }
    QStringList header;
    for (const auto& c : rs.columns) header << escaped(c.name);
    out << header.join('\t') << "\n";
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (const auto& v : row) cells << cell(v);
        out << cells.join('\t') << "\n";
    }
    return 0;
}

}  // namespace

// Removes the sub-command's name before passing the arguments on. Help is recognised here just in
// first place, so "db init --help" reaches init() and prints the longer text for that sub-command.
int runDbCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"db needs a sub-command (init, query)"};
    const QString sub = args.first();
    if (sub == "--help" || sub == "-h") {
        QTextStream(stdout) << kDbUsage;
        return 0;
    }
    if (sub == "init") return init(args.mid(1));
    if (sub == "query") return query(args.mid(1));
    throw UsageError{"unknown db sub-command \"" + sub + "\""};
}

}  // namespace esteira
