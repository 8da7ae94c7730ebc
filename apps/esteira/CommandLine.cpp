/*
 * Parses one command line with QCommandLineParser and turns everything it refuses into a
 * UsageError. The constructor does the structural checks in order (parser errors, repeated
 * options, stray arguments), so an object that exists holds a line that passed them. The accessors
 * then look values up and convert them on demand, and can still throw for a value of the wrong
 * form or range. Names are stripped of dashes on the way in and given them again for messages.
 */
#include "CommandLine.h"

#include <cmath>

#include "Commands.h"

namespace esteira {

namespace {

QString bare(const QString& name) {
    qsizetype dashes = 0;
    while (dashes < name.size() && name[dashes] == u'-') ++dashes;
    return name.mid(dashes);
}

// Marks the options that repeatable() makes; no option here has a description of its own.
const QString kRepeatable = QStringLiteral("repeatable");

// Going through bare() first keeps a name passed as "--pty" from becoming "----pty".
QString dashed(const QString& name) { return QStringLiteral("--") + bare(name); }

// The option as the person typed it, without a value glued on with "=".
QString typed(const QStringList& args, const QString& name) {
    // Cuts each argument at its first "=", so "--db=x.db" matches the name "db" and is reported as
    // "--db". The first match wins.
    for (const QString& a : args)
        if (a.startsWith(u'-') && bare(a.section(u'=', 0, 0)) == name) return a.section(u'=', 0, 0);
    return dashed(name);
}

}  // namespace

CommandLine::CommandLine(const QStringList& args, const QList<QCommandLineOption>& options, Arguments arguments) {
    // "-db" reads as "--db", not as the switches d and b.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (arguments == Arguments::OptionsFirst)
        parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser_.addOptions(options);
    // Keeps the names, aliases included, that the later checks need: problem() asks which options
    // take a value, and the duplicate check asks which may recur.
    for (const QCommandLineOption& o : options) {
        if (!o.valueName().isEmpty()) valueNames_ << o.names();
        if (o.description() == kRepeatable) repeatable_ << o.names();
    }
    // The parser takes the program's name first.
    if (!parser_.parse(QStringList{QStringLiteral("esteira")} + args)) throw UsageError{problem(args)};
    QStringList seen;
    // optionNames() has one entry per occurrence, so "--db a --db b" yields "db" twice and the
    // second one throws.
    for (const QString& name : parser_.optionNames()) {
        if (seen.contains(name) && !repeatable_.contains(name)) throw UsageError{"option " + typed(args, name) + " given twice"};
        seen << name;
    }
    if (arguments == Arguments::None && !parser_.positionalArguments().isEmpty())
        throw UsageError{"unexpected argument \"" + parser_.positionalArguments().first() + "\""};
}

// Our own wording for what the parser found wrong, naming the option as typed.
QString CommandLine::problem(const QStringList& args) const {
    const QStringList unknown = parser_.unknownOptionNames();
    if (!unknown.isEmpty()) return "unknown option \"" + typed(args, unknown.first()) + "\"";
    // A value option at the very end is the only way a value can be missing.
    if (!args.isEmpty() && args.last().startsWith(u'-') && valueNames_.contains(bare(args.last())))
        return args.last() + " needs a value";
    // Left for the parser's other complaints, such as a switch given a value ("--demo=1").
    return parser_.errorText();
}

QCommandLineOption CommandLine::valued(const QString& name, const QString& valueName) {
    return QCommandLineOption(bare(name), QString(), valueName);
}

// The description carries the marker because QCommandLineOption has no property for this; the
// constructor compares it with kRepeatable.
QCommandLineOption CommandLine::repeatable(const QString& name, const QString& valueName) {
    return QCommandLineOption(bare(name), kRepeatable, valueName);
}

QCommandLineOption CommandLine::flag(const QStringList& names) { return QCommandLineOption(names); }

bool CommandLine::has(const QString& name) const { return parser_.isSet(bare(name)); }

QString CommandLine::text(const QString& name, const QString& fallback) const {
    return has(name) ? parser_.value(bare(name)) : fallback;
}

QStringList CommandLine::values(const QString& name) const { return parser_.values(bare(name)); }

// The fallback is returned unchecked, so a caller may pass one outside min..max to mean "not
// given".
qint64 CommandLine::integer(const QString& name, qint64 fallback, qint64 min, qint64 max) const {
    if (!has(name)) return fallback;
    const QString value = text(name);
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 wants a whole number from %2 to %3, not \"%4\"")
                             .arg(dashed(name)).arg(min).arg(max).arg(value)};
    return v;
}

double CommandLine::number(const QString& name, double fallback, double min, double max) const {
    if (!has(name)) return fallback;
    const QString value = text(name);
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max)
        throw UsageError{QStringLiteral("%1 wants a number from %2 to %3, not \"%4\"")
                             .arg(dashed(name)).arg(min).arg(max).arg(value)};
    return v;
}

QChar CommandLine::character(const QString& name, QChar fallback) const {
    if (!has(name)) return fallback;
    const QString v = text(name);
    // size() counts UTF-16 units, so a character that needs a surrogate pair has size 2 and is
    // refused.
    if (v.size() != 1) throw UsageError{dashed(name) + " wants one character, not \"" + v + "\""};
    return v.front();
}

}  // namespace esteira
