#include "DateFormat.h"

#include "FormatSettings.h"

#include <QLocale>
#include <QStringList>

namespace platform {
namespace {

// Nested formats (c, ddddd, t) may name each other; this stops a loop.
constexpr int kMaxNesting = 3;

QString number(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

QChar upperAscii(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

bool startsWithAt(const QString& text, qsizetype pos, QLatin1StringView word) {
    return QStringView(text).mid(pos).startsWith(word, Qt::CaseInsensitive);
}

// The hour is on a 12-hour clock when the next "a" element after it (outside quotes, before
// another hour) is an am/pm marker.
bool twelveHourClock(const QString& fmt, qsizetype from) {
    QChar quote;
    for (qsizetype j = from; j < fmt.size(); ++j) {
        const QChar c = fmt[j];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'h' || c == u'H') return false;
        if (c == u'a' || c == u'A') {
            return startsWithAt(fmt, j, QLatin1StringView("am/pm")) ||
                   startsWithAt(fmt, j, QLatin1StringView("a/p")) ||
                   startsWithAt(fmt, j, QLatin1StringView("ampm"));
        }
    }
    return false;
}

QLocale::FormatType nameFormat(qsizetype count) {
    return count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
}

class Formatter {
public:
    Formatter(QDate date, QTime time, const FormatSettings& fs)
        : date_(date), time_(time), fs_(fs) {}

    void append(const QString& fmt, int depth) {
        if (depth >= kMaxNesting) return;
        QChar lastToken;
        qsizetype i = 0;
        while (i < fmt.size()) {
            const QChar c = fmt[i];
            qsizetype count = 1;
            while (i + count < fmt.size() && fmt[i + count] == c) ++count;
            QChar token = upperAscii(c);
            if (token >= u'A' && token <= u'Z') {
                if (token == u'M' && lastToken == u'H') token = u'N';
                lastToken = token;
            }
            i += element(fmt, i, token, count, depth);
        }
    }

    QString result() const { return out_; }

private:
    // Appends one element starting at fmt[i]; returns how many characters it used.
    qsizetype element(const QString& fmt, qsizetype i, QChar token, qsizetype count, int depth) {
        switch (token.unicode()) {
            case u'Y':
                out_ += count <= 2 ? number(date_.year() % 100, 2) : number(date_.year(), 4);
                return count;
            case u'M':
                if (count <= 2)
                    out_ += number(date_.month(), static_cast<int>(count));
                else
                    out_ += QLocale::system().monthName(date_.month(), nameFormat(count));
                return count;
            case u'D':
                if (count <= 2)
                    out_ += number(date_.day(), static_cast<int>(count));
                else if (count <= 4)
                    out_ += QLocale::system().dayName(date_.dayOfWeek(), nameFormat(count));
                else
                    append(fs_.shortDateFormat, depth + 1);
                return count;
            case u'H': {
                int h = time_.hour();
                if (twelveHourClock(fmt, i + count)) h = h % 12 == 0 ? 12 : h % 12;
                out_ += number(h, count == 1 ? 1 : 2);
                return count;
            }
            case u'N':
                out_ += number(time_.minute(), count == 1 ? 1 : 2);
                return count;
            case u'S':
                out_ += number(time_.second(), count == 1 ? 1 : 2);
                return count;
            case u'Z':
                out_ += number(time_.msec(), count == 1 ? 1 : 3);
                return count;
            case u'T':
                append(count == 1 ? fs_.shortTimeFormat : fs_.longTimeFormat, depth + 1);
                return count;
            case u'C':
                append(fs_.shortDateFormat, depth + 1);
                if (time_.msecsSinceStartOfDay() != 0) {
                    out_ += u' ';
                    append(fs_.longTimeFormat, depth + 1);
                }
                return count;
            case u'A':
                return amPm(fmt, i);
            case u'/':
                out_ += fs_.dateSeparator;
                return 1;
            case u':':
                out_ += fs_.timeSeparator;
                return 1;
            case u'\'':
            case u'"': {
                const qsizetype end = fmt.indexOf(fmt[i], i + 1);
                const qsizetype stop = end < 0 ? fmt.size() : end;
                out_ += QStringView(fmt).mid(i + 1, stop - i - 1);
                return stop - i + (end < 0 ? 0 : 1);
            }
            default:
                out_ += fmt[i];
                return 1;
        }
    }

    qsizetype amPm(const QString& fmt, qsizetype i) {
        const bool pm = time_.hour() >= 12;
        if (startsWithAt(fmt, i, QLatin1StringView("am/pm"))) {
            out_ += fmt.mid(pm ? i + 3 : i, 2);  // keeps the format's letter case
            return 5;
        }
        if (startsWithAt(fmt, i, QLatin1StringView("a/p"))) {
            out_ += fmt[pm ? i + 2 : i];
            return 3;
        }
        if (startsWithAt(fmt, i, QLatin1StringView("ampm"))) {
            out_ += pm ? fs_.timePmString : fs_.timeAmString;
            return 4;
        }
        out_ += fmt[i];
        return 1;
    }

    QDate date_;
    QTime time_;
    const FormatSettings& fs_;
    QString out_;
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder dateOrder(const QString& fmt) {
    for (const QChar c : fmt) {
        switch (upperAscii(c).unicode()) {
            case u'Y':
                return DateOrder::YMD;
            case u'M':
                return DateOrder::MDY;
            case u'D':
                return DateOrder::DMY;
            default:
                break;
        }
    }
    return DateOrder::DMY;
}

std::optional<int> digitsValue(QStringView part, qsizetype maxDigits) {
    if (part.isEmpty() || part.size() > maxDigits) return std::nullopt;
    for (const QChar c : part)
        if (c < u'0' || c > u'9') return std::nullopt;
    return part.toInt();
}

int expandYear(int year, qsizetype digits) {
    if (digits > 2) return year;
    const int centuryBase = QDate::currentDate().year() - 50;
    year += centuryBase / 100 * 100;
    return year < centuryBase ? year + 100 : year;
}

}  // namespace

QString formatDateTime(const QString& format, DateTime value) {
    const FormatSettings fs = formatSettings();
    const auto [date, time] = value.dateAndTime();
    Formatter f(date, time, fs);
    f.append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.result();
}

QString formatShortDate(DateTime value) {
    return formatDateTime(formatSettings().shortDateFormat, value);
}

std::optional<DateTime> parseShortDate(const QString& text) {
    const FormatSettings fs = formatSettings();
    const QStringList parts = text.trimmed().split(fs.dateSeparator);
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    QList<QStringView> p;
    for (const QString& s : parts) p.append(QStringView(s).trimmed());

    const DateOrder order = dateOrder(fs.shortDateFormat);
    const bool hasYear = parts.size() == 3;
    // With two numbers the year is left out: they are day and month in the format's order.
    const int first = order == DateOrder::YMD && hasYear ? 1 : 0;
    const qsizetype yearIdx = order == DateOrder::YMD ? 0 : 2;
    const qsizetype dayIdx = order == DateOrder::DMY ? first : first + 1;
    const qsizetype monthIdx = order == DateOrder::DMY ? first + 1 : first;

    const auto day = digitsValue(p[dayIdx], 2);
    const auto month = digitsValue(p[monthIdx], 2);
    if (!day || !month) return std::nullopt;
    int year = QDate::currentDate().year();
    if (hasYear) {
        const auto y = digitsValue(p[yearIdx], 4);
        if (!y) return std::nullopt;
        year = expandYear(*y, p[yearIdx].size());
    }
    if (!QDate::isValid(year, *month, *day)) return std::nullopt;
    return DateTime::fromCalendar(year, *month, *day);
}

}  // namespace platform
