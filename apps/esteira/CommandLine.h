#pragma once
// One sub-command's command line, read with QCommandLineParser. Options are named without their
// dashes ("pty" or "--pty" alike) and shown as "--pty" in messages. Anything the parser cannot
// understand is a UsageError: an unknown option, a missing value, an option given twice, a value
// out of range, or a stray argument where the command takes none.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

namespace esteira {

class CommandLine {
public:
    enum class Arguments {
        None,           // options only
        Anywhere,       // arguments and options mixed
        OptionsFirst,   // everything from the first argument on is an argument ("db query FILE SQL")
    };

    CommandLine(const QStringList& args, const QList<QCommandLineOption>& options,
                Arguments arguments = Arguments::None);

    // An option that takes a value, and a switch.
    static QCommandLineOption valued(const QString& name, const QString& valueName = QStringLiteral("VALUE"));
    static QCommandLineOption flag(const QStringList& names);
    // An option that may be given more than once ("--fault a --fault b").
    static QCommandLineOption repeatable(const QString& name, const QString& valueName = QStringLiteral("VALUE"));
    // "--help" and "-h".
    static QCommandLineOption help() { return flag({QStringLiteral("help"), QStringLiteral("h")}); }

    bool has(const QString& name) const;
    QString text(const QString& name, const QString& fallback = {}) const;
    // Every value of a repeatable option, in order.
    QStringList values(const QString& name) const;
    // Throw UsageError for a value that is no number or lies outside min..max.
    qint64 integer(const QString& name, qint64 fallback, qint64 min, qint64 max) const;
    double number(const QString& name, double fallback, double min, double max) const;
    // One character, as typed.
    QChar character(const QString& name, QChar fallback) const;
    QStringList arguments() const { return parser_.positionalArguments(); }

private:
    QString problem(const QStringList& args) const;

    QCommandLineParser parser_;
    QStringList valueNames_;
    QStringList repeatable_;
};

}  // namespace esteira
