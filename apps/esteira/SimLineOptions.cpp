/*
 * Sorts a simulator's arguments into a table of option names and values, then converts a value
 * when a getter asks for it. The constructor checks names, repeats and missing values; the getters
 * check type and range. So a malformed number is reported only when it is read, and every
 * complaint is a UsageError.
 */
#include "SimLineOptions.h"

#include <cmath>

#include "Commands.h"

SimLineOptions::SimLineOptions(const QStringList& args, const QStringList& withValue,
                               const QStringList& switches) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& name = args[i];
        if (values_.contains(name)) throw UsageError{"option " + name + " given twice"};
        if (switches.contains(name)) {
            // A switch is stored with a null text, so has() is the way to test it.
            values_.insert(name, QString());
        } else if (withValue.contains(name)) {
            if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with "--"; ++i keeps the loop from reading it as a name.
            values_.insert(name, args[++i]);
        } else {
            throw UsageError{"unknown option \"" + name + "\""};
        }
    }
}

QString SimLineOptions::text(const QString& name, const QString& fallback) const {
    return values_.value(name, fallback);
}

qint64 SimLineOptions::integer(const QString& name, qint64 fallback, qint64 min, qint64 max) const {
    // The fallback is returned as given, without the range check, so it may lie outside min..max
    // to mean "not set".
    if (!has(name)) return fallback;
    bool ok = false;
    const qint64 v = values_.value(name).toLongLong(&ok);
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 wants a whole number from %2 to %3, not \"%4\"")
                             .arg(name).arg(min).arg(max).arg(values_.value(name))};
    return v;
}

double SimLineOptions::number(const QString& name, double fallback, double min, double max) const {
    if (!has(name)) return fallback;
    bool ok = false;
    const double v = values_.value(name).toDouble(&ok);
    // "nan" converts without error and fails both comparisons, so isfinite has to refuse it.
    if (!ok || !std::isfinite(v) || v < min || v > max)
        throw UsageError{QStringLiteral("%1 wants a number from %2 to %3, not \"%4\"")
                             .arg(name).arg(min).arg(max).arg(values_.value(name))};
    return v;
}

QChar SimLineOptions::character(const QString& name, QChar fallback) const {
    if (!has(name)) return fallback;
    const QString v = values_.value(name);
    if (v.size() != 1) throw UsageError{name + " wants one character, not \"" + v + "\""};
    return v.front();
}

QByteArray simUnescape(const QString& text) {
    // Scanning UTF-8 bytes works because no byte of a multi-byte character equals a backslash.
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) throw UsageError{"\"" + text + "\" ends with a lone backslash"};
        switch (in[i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                bool ok = false;
                const int v = in.mid(i + 1, 2).toInt(&ok, 16);
                // The length test catches a single digit at the end, as in \x4, which would
                // convert without error. For \x41 the byte 0x41 is added and i moves past both
                // digits.
                if (!ok || i + 2 >= in.size()) throw UsageError{"bad \\x escape in \"" + text + "\""};
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            default:
                throw UsageError{"unknown escape in \"" + text + "\""};
        }
    }
    return out;
}
