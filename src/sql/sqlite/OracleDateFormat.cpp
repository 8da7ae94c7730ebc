#include "sql/sqlite/OracleDateFormat.h"

#include <QDateTime>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "platform/DateTime.h"
#include "sql/Error.h"

namespace sql::oracle {
namespace {

[[noreturn]] void fail(const char* message) { throw Error(QString::fromUtf8(message)); }

enum class F {
    Literal, YYYY, SYYYY, YComma, YYY, YY, Y, IYYY, IYY, IY, I, RRRR, RR, CC, SCC, Q, MM, MON,
    MONTH, RM, WW, IW, W, DDD, DD, D, DAY, DY, J, HH, HH12, HH24, MI, SS, SSSSS, FF, AM, AMDot,
    AD, ADDot, FM, FX
};

struct Token {
    const char* name;
    F field;
};

// Longer names first, so that MONTH wins over MON and HH24 over HH.
constexpr Token kTokens[] = {
    {"SYYYY", F::SYYYY}, {"Y,YYY", F::YComma}, {"SSSSS", F::SSSSS}, {"MONTH", F::MONTH},
    {"A.M.", F::AMDot},  {"P.M.", F::AMDot},   {"A.D.", F::ADDot},  {"B.C.", F::ADDot},
    {"YYYY", F::YYYY},   {"IYYY", F::IYYY},    {"RRRR", F::RRRR},   {"HH24", F::HH24},
    {"HH12", F::HH12},   {"YYY", F::YYY},      {"IYY", F::IYY},     {"MON", F::MON},
    {"DDD", F::DDD},     {"DAY", F::DAY},      {"SCC", F::SCC},     {"YY", F::YY},
    {"IY", F::IY},       {"RR", F::RR},        {"CC", F::CC},       {"MM", F::MM},
    {"RM", F::RM},       {"WW", F::WW},        {"IW", F::IW},       {"DD", F::DD},
    {"DY", F::DY},       {"HH", F::HH},        {"MI", F::MI},       {"SS", F::SS},
    {"AM", F::AM},       {"PM", F::AM},        {"AD", F::AD},       {"BC", F::AD},
    {"FM", F::FM},       {"FX", F::FX},        {"FF", F::FF},       {"Y", F::Y},
    {"I", F::I},         {"Q", F::Q},          {"W", F::W},         {"D", F::D},
    {"J", F::J},
};

struct Elem {
    F field = F::Literal;
    QString text;       // the literal, or the element as written (its case matters)
    bool fm = false;    // fill mode when the element was reached
    bool th = false;    // ordinal suffix
    bool thLower = false;
    int ffDigits = 0;
};

bool isNumeric(F f) {
    switch (f) {
    case F::Literal: case F::MON: case F::MONTH: case F::RM: case F::DAY: case F::DY:
    case F::AM: case F::AMDot: case F::AD: case F::ADDot: case F::FM: case F::FX:
        return false;
    default:
        return true;
    }
}

bool matchesAt(const QString& s, int at, const char* word) {
    for (int k = 0; word[k]; ++k) {
        if (at + k >= s.size() || s[at + k].toUpper() != QLatin1Char(word[k])) return false;
    }
    return true;
}

std::optional<std::vector<Elem>> parseFormat(const QString& fmt, bool* hasFields = nullptr) {
    std::vector<Elem> out;
    bool fm = false, fields = false;
    const int n = static_cast<int>(fmt.size());
    int i = 0;
    while (i < n) {
        const QChar c = fmt[i];
        if (c == u'"') {
            const int end = static_cast<int>(fmt.indexOf(u'"', i + 1));
            if (end < 0) return std::nullopt;
            out.push_back({F::Literal, fmt.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            if (!out.empty() && out.back().field == F::Literal) {
                out.back().text += c;
            } else {
                out.push_back({F::Literal, QString(c)});
            }
            ++i;
            continue;
        }
        const Token* token = nullptr;
        for (const Token& t : kTokens) {
            if (matchesAt(fmt, i, t.name)) {
                token = &t;
                break;
            }
        }
        if (!token) return std::nullopt;
        const int len = static_cast<int>(qstrlen(token->name));
        Elem e{token->field, fmt.mid(i, len), fm};
        i += len;
        if (e.field == F::FM) {
            fm = !fm;
            continue;
        }
        if (e.field == F::FX) continue;
        if (e.field == F::FF) {
            if (i < n && fmt[i] >= u'1' && fmt[i] <= u'9') e.ffDigits = fmt[i++].unicode() - u'0';
        }
        if (isNumeric(e.field) && matchesAt(fmt, i, "TH")) {
            e.th = true;
            e.thLower = fmt[i].isLower();
            i += 2;
        }
        if (matchesAt(fmt, i, "SP")) return std::nullopt;  // spelled numbers are not supported
        fields = true;
        out.push_back(e);
    }
    if (hasFields) *hasFields = fields;
    return out;
}

std::vector<Elem> requireFormat(const QString& fmt) {
    auto elems = parseFormat(fmt);
    if (!elems) fail("ORA-01821: date format not recognized");
    return *elems;
}

constexpr std::array<const char*, 12> kMonths = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                 "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                 "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 7> kDays = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                              "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<const char*, 12> kRomanMonths = {"I",   "II", "III", "IV", "V",  "VI",
                                                      "VII", "VIII", "IX", "X", "XI", "XII"};

// Oracle spells a name in the case of the element: MONTH, Month or month.
QString inCaseOf(const QString& element, const QString& upper) {
    if (element[0].isLower()) return upper.toLower();
    if (element.size() > 1 && element[1].isLower()) return upper.left(1) + upper.mid(1).toLower();
    return upper;
}

QString number(qint64 v, int width, bool fm) {
    QString s = QString::number(std::llabs(v));
    if (!fm) s = s.rightJustified(width, u'0');
    return v < 0 ? u'-' + s : s;
}

QString ordinal(qint64 v, bool lower) {
    const qint64 last2 = std::llabs(v) % 100, last = last2 % 10;
    const char* s = (last2 >= 11 && last2 <= 13) ? "TH"
                    : last == 1                  ? "ST"
                    : last == 2                  ? "ND"
                    : last == 3                  ? "RD"
                                                 : "TH";
    const QString t = QLatin1String(s);
    return lower ? t.toLower() : t;
}

int dayOfWeekSunday1(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

struct Parts {
    QDate date;
    QTime time;
};

[[noreturn]] void badYear() {
    fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
}

bool inOracleRange(const QDate& d) { return d.isValid() && d.year() >= -4713 && d.year() <= 9999; }

Parts split(double days) {
    // Beyond about 8000 years from the epoch no calendar date exists for Oracle.
    if (!(std::fabs(days) < 3.0e6)) badYear();
    const QDateTime dt = platform::DateTime(days).toQDateTime();
    if (!inOracleRange(dt.date())) badYear();
    return {dt.date(), dt.time()};
}

double join(const QDate& d, const QTime& t) {
    if (!inOracleRange(d)) badYear();
    return platform::DateTime::fromCalendar(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                            t.second(), t.msec())
        .days();
}

QString formatElem(const Elem& e, const QDate& d, const QTime& t) {
    const int y = d.year();
    int isoYear = y;
    const int isoWeek = d.weekNumber(&isoYear);
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const bool fm = e.fm;
    auto yearDigits = [&](int yr, int digits) {
        const int mod = digits == 4 ? 10000 : digits == 3 ? 1000 : digits == 2 ? 100 : 10;
        return number(std::abs(yr) % mod, digits, fm);
    };
    qint64 value = 0;
    QString s;
    switch (e.field) {
    case F::Literal: return e.text;
    case F::YYYY: case F::RRRR: value = std::abs(y); s = yearDigits(y, 4); break;
    case F::SYYYY: value = y; s = (y < 0 ? QStringLiteral("-") : fm ? QString() : QStringLiteral(" ")) + yearDigits(y, 4); break;
    case F::YComma: value = std::abs(y); s = QString::number(std::abs(y) / 1000) + u',' + number(std::abs(y) % 1000, 3, false); break;
    case F::YYY: value = std::abs(y) % 1000; s = yearDigits(y, 3); break;
    case F::YY: case F::RR: value = std::abs(y) % 100; s = yearDigits(y, 2); break;
    case F::Y: value = std::abs(y) % 10; s = yearDigits(y, 1); break;
    case F::IYYY: value = isoYear; s = yearDigits(isoYear, 4); break;
    case F::IYY: value = isoYear % 1000; s = yearDigits(isoYear, 3); break;
    case F::IY: value = isoYear % 100; s = yearDigits(isoYear, 2); break;
    case F::I: value = isoYear % 10; s = yearDigits(isoYear, 1); break;
    case F::CC: case F::SCC: value = y > 0 ? (y + 99) / 100 : -((-y + 99) / 100); s = number(value, 2, fm); break;
    case F::Q: value = (d.month() - 1) / 3 + 1; s = number(value, 1, fm); break;
    case F::MM: value = d.month(); s = number(value, 2, fm); break;
    case F::WW: value = (d.dayOfYear() - 1) / 7 + 1; s = number(value, 2, fm); break;
    case F::IW: value = isoWeek; s = number(value, 2, fm); break;
    case F::W: value = (d.day() - 1) / 7 + 1; s = number(value, 1, fm); break;
    case F::DDD: value = d.dayOfYear(); s = number(value, 3, fm); break;
    case F::DD: value = d.day(); s = number(value, 2, fm); break;
    case F::D: value = dayOfWeekSunday1(d); s = number(value, 1, fm); break;
    case F::J: value = d.toJulianDay(); s = number(value, 7, fm); break;
    case F::HH: case F::HH12: value = h12; s = number(value, 2, fm); break;
    case F::HH24: value = t.hour(); s = number(value, 2, fm); break;
    case F::MI: value = t.minute(); s = number(value, 2, fm); break;
    case F::SS: value = t.second(); s = number(value, 2, fm); break;
    case F::SSSSS: value = t.msecsSinceStartOfDay() / 1000; s = number(value, 5, fm); break;
    case F::FF: {
        const int digits = e.ffDigits ? e.ffDigits : 3;
        s = QString::number(t.msec()).rightJustified(3, u'0').leftJustified(digits, u'0', true);
        break;
    }
    case F::MON:
        return inCaseOf(e.text, QString::fromLatin1(kMonths[d.month() - 1]).left(3));
    case F::MONTH: {
        const QString name = inCaseOf(e.text, QString::fromLatin1(kMonths[d.month() - 1]));
        return fm ? name : name.leftJustified(9);
    }
    case F::RM: {
        const QString r = inCaseOf(e.text, QString::fromLatin1(kRomanMonths[d.month() - 1]));
        return fm ? r : r.leftJustified(4);
    }
    case F::DAY: {
        const QString name = inCaseOf(e.text, QString::fromLatin1(kDays[dayOfWeekSunday1(d) - 1]));
        return fm ? name : name.leftJustified(9);
    }
    case F::DY:
        return inCaseOf(e.text, QString::fromLatin1(kDays[dayOfWeekSunday1(d) - 1]).left(3));
    case F::AM:
        return inCaseOf(e.text, t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    case F::AMDot:
        return inCaseOf(e.text, t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."));
    case F::AD:
        return inCaseOf(e.text, y > 0 ? QStringLiteral("AD") : QStringLiteral("BC"));
    case F::ADDot:
        return inCaseOf(e.text, y > 0 ? QStringLiteral("A.D.") : QStringLiteral("B.C."));
    case F::FM: case F::FX: return {};
    }
    return e.th ? s + ordinal(value, e.thLower) : s;
}

// ---- TO_DATE ----

class DateReader {
public:
    DateReader(const QString& text, const QDate& today) : s_(text), today_(today) {}

    double read(const std::vector<Elem>& elems) {
        checkElements(elems);
        for (size_t k = 0; k < elems.size(); ++k) {
            const Elem& e = elems[k];
            if (e.field == F::Literal) {
                literal(e.text);
                continue;
            }
            skipSpaces();
            if (atEnd()) break;  // Oracle lets the text stop early: the rest takes defaults.
            const bool nextIsNumber = k + 1 < elems.size() && isNumeric(elems[k + 1].field);
            field(e, nextIsNumber);
            if (e.th) skipLetters(2);
        }
        skipSpaces();
        if (!atEnd()) fail("ORA-01830: date format picture ends before converting entire input string");
        return build();
    }

private:
    bool atEnd() const { return pos_ >= s_.size(); }
    void skipSpaces() {
        while (!atEnd() && s_[pos_].isSpace()) ++pos_;
    }
    void skipLetters(int n) {
        for (int k = 0; k < n && !atEnd() && s_[pos_].isLetter(); ++k) ++pos_;
    }

    void literal(const QString& text) {
        bool punctuationOnly = true;
        for (QChar c : text) punctuationOnly = punctuationOnly && !c.isLetterOrNumber();
        if (punctuationOnly) {
            // Any run of separators matches any separators (or none), as in Oracle's default mode.
            while (!atEnd() && !s_[pos_].isLetterOrNumber()) ++pos_;
            return;
        }
        skipSpaces();
        const QString want = text.trimmed();
        if (atEnd()) return;
        if (s_.mid(pos_, want.size()).compare(want, Qt::CaseInsensitive) != 0)
            fail("ORA-01861: literal does not match format string");
        pos_ += static_cast<int>(want.size());
    }

    int digitRun() const {
        int k = pos_;
        while (k < s_.size() && s_[k].isDigit()) ++k;
        return k - pos_;
    }

    qint64 digits(int maxWidth) {
        const int run = std::min(digitRun(), maxWidth);
        if (run == 0) fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        const qint64 v = s_.mid(pos_, run).toLongLong();
        pos_ += run;
        return v;
    }

    // Each field may be given once; some elements only make sense for output.
    static void checkElements(const std::vector<Elem>& elems) {
        std::set<F> seen;
        for (const Elem& e : elems) {
            F slot = e.field;
            switch (e.field) {
            case F::Literal: continue;
            case F::YYYY: case F::RRRR: case F::SYYYY: case F::YComma: case F::YYY: case F::YY:
            case F::RR: case F::Y: slot = F::YYYY; break;
            case F::MM: case F::MON: case F::MONTH: case F::RM: slot = F::MM; break;
            case F::D: case F::DAY: case F::DY: slot = F::D; break;
            case F::HH: case F::HH12: case F::HH24: slot = F::HH24; break;
            case F::AM: case F::AMDot: slot = F::AM; break;
            case F::AD: case F::ADDot: slot = F::AD; break;
            case F::IYYY: case F::IYY: case F::IY: case F::I: case F::CC: case F::SCC: case F::Q:
            case F::WW: case F::IW: case F::W:
                fail("ORA-01820: format code cannot appear in date input format");
            default: break;
            }
            if (!seen.insert(slot).second) fail("ORA-01810: format code appears twice");
        }
    }

    template <size_t N>
    std::optional<int> name(const std::array<const char*, N>& names) {
        for (size_t m = 0; m < names.size(); ++m) {
            const QString full = QString::fromLatin1(names[m]);
            if (s_.mid(pos_, full.size()).compare(full, Qt::CaseInsensitive) == 0) {
                pos_ += static_cast<int>(full.size());
                return static_cast<int>(m) + 1;
            }
        }
        for (size_t m = 0; m < names.size(); ++m) {
            const QString abbr = QString::fromLatin1(names[m]).left(3);
            if (s_.mid(pos_, 3).compare(abbr, Qt::CaseInsensitive) == 0) {
                pos_ += 3;
                return static_cast<int>(m) + 1;
            }
        }
        return std::nullopt;
    }

    std::optional<int> romanMonth() {
        int best = 0, bestLen = 0;
        for (size_t m = 0; m < kRomanMonths.size(); ++m) {
            const QString r = QString::fromLatin1(kRomanMonths[m]);
            if (r.size() > bestLen && s_.mid(pos_, r.size()).compare(r, Qt::CaseInsensitive) == 0) {
                best = static_cast<int>(m) + 1;
                bestLen = static_cast<int>(r.size());
            }
        }
        if (!best) return std::nullopt;
        pos_ += bestLen;
        return best;
    }

    // Which of two words the text holds: false for the first, true for the second.
    std::optional<bool> word(const char* first, const char* second) {
        for (const char* w : {first, second}) {
            if (matchesAt(s_, pos_, w)) {
                pos_ += static_cast<int>(qstrlen(w));
                return w == second;
            }
        }
        return std::nullopt;
    }

    void field(const Elem& e, bool nextIsNumber) {
        switch (e.field) {
        case F::YYYY: case F::RRRR: case F::SYYYY: {
            bool negative = false;
            if (e.field == F::SYYYY && !atEnd() && (s_[pos_] == u'-' || s_[pos_] == u'+'))
                negative = s_[pos_++] == u'-';
            const int run = digitRun();
            year_ = static_cast<int>(digits(4));
            if (e.field == F::RRRR && run <= 2) year_ = rrYear(*year_);
            if (negative) year_ = -*year_;
            break;
        }
        case F::YComma: {
            const qint64 thousands = digits(1);
            if (!atEnd() && s_[pos_] == u',') ++pos_;
            year_ = static_cast<int>(thousands * 1000 + digits(3));
            break;
        }
        case F::YYY: case F::Y: {
            const int width = e.field == F::YYY ? 3 : 1, mod = e.field == F::YYY ? 1000 : 10;
            year_ = today_.year() - today_.year() % mod + static_cast<int>(digits(width));
            break;
        }
        case F::YY: case F::RR: {
            // YY and RR also take a four-digit year when one stands alone.
            const int run = digitRun();
            if ((run == 4 || run == 3) && !nextIsNumber) {
                year_ = static_cast<int>(digits(4));
            } else {
                const int yy = static_cast<int>(digits(2));
                year_ = e.field == F::RR ? rrYear(yy) : today_.year() - today_.year() % 100 + yy;
            }
            break;
        }
        case F::MM:
            if (!atEnd() && s_[pos_].isLetter()) {
                month_ = name(kMonths);
                if (!month_) fail("ORA-01843: not a valid month");
            } else {
                month_ = static_cast<int>(digits(2));
            }
            break;
        case F::MON: case F::MONTH:
            month_ = name(kMonths);
            if (!month_) fail("ORA-01843: not a valid month");
            break;
        case F::RM:
            month_ = romanMonth();
            if (!month_) fail("ORA-01843: not a valid month");
            break;
        case F::DD: day_ = static_cast<int>(digits(2)); break;
        case F::DDD: dayOfYear_ = static_cast<int>(digits(3)); break;
        case F::J: julian_ = digits(7); break;
        case F::D: {
            const qint64 v = digits(1);
            if (v < 1 || v > 7) fail("ORA-01846: not a valid day of the week");
            break;
        }
        case F::DAY: case F::DY:
            if (!name(kDays)) fail("ORA-01846: not a valid day of the week");
            break;
        case F::HH: case F::HH12:
            hour_ = static_cast<int>(digits(2));
            twelveHour_ = true;
            break;
        case F::HH24: hour_ = static_cast<int>(digits(2)); break;
        case F::MI: minute_ = static_cast<int>(digits(2)); break;
        case F::SS: second_ = static_cast<int>(digits(2)); break;
        case F::SSSSS: secondsOfDay_ = static_cast<int>(digits(5)); break;
        case F::FF: {
            const int run = std::min(digitRun(), 9);
            const QString frac = s_.mid(pos_, run);
            digits(9);
            msec_ = frac.leftJustified(3, u'0', true).toInt();
            break;
        }
        case F::AM: case F::AMDot: {
            const auto pm = e.field == F::AM ? word("AM", "PM") : word("A.M.", "P.M.");
            if (!pm) fail("ORA-01855: AM/A.M. or PM/P.M. required");
            pm_ = *pm;
            break;
        }
        case F::AD: case F::ADDot: {
            const auto bc = e.field == F::AD ? word("AD", "BC") : word("A.D.", "B.C.");
            if (!bc) fail("ORA-01856: BC/B.C. or AD/A.D. required");
            bc_ = *bc;
            break;
        }
        default:
            fail("ORA-01820: format code cannot appear in date input format");
        }
    }

    int rrYear(int yy) const {
        const int century = today_.year() - today_.year() % 100, current = today_.year() % 100;
        if (yy < 50 && current >= 50) return century + 100 + yy;
        if (yy >= 50 && current < 50) return century - 100 + yy;
        return century + yy;
    }

    double build() const {
        QDate date;
        if (julian_) {
            if (*julian_ < 1 || *julian_ > 5373484) fail("ORA-01854: julian date must be between 1 and 5373484");
            date = QDate::fromJulianDay(*julian_);
        } else {
            int year = year_.value_or(today_.year());
            if (year == 0 || year < -4713 || year > 9999) badYear();
            if (bc_) year = -year;
            if (dayOfYear_) {
                const int length = QDate::isLeapYear(year) ? 366 : 365;
                if (*dayOfYear_ < 1 || *dayOfYear_ > length)
                    fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
                date = QDate(year, 1, 1).addDays(*dayOfYear_ - 1);
            } else {
                const int month = month_.value_or(today_.month());
                if (month < 1 || month > 12) fail("ORA-01843: not a valid month");
                const int day = day_.value_or(1);
                if (day < 1 || day > 31)
                    fail("ORA-01847: day of month must be between 1 and last day of month");
                date = QDate(year, month, day);
                if (!date.isValid()) fail("ORA-01839: date not valid for month specified");
            }
        }
        int hour = hour_.value_or(0), minute = minute_.value_or(0), second = second_.value_or(0);
        if (twelveHour_) {
            if (hour < 1 || hour > 12) fail("ORA-01849: hour must be between 1 and 12");
            hour = hour % 12 + (pm_ ? 12 : 0);
        } else if (hour > 23) {
            fail("ORA-01850: hour must be between 0 and 23");
        } else if (pm_ && hour < 12) {
            hour += 12;
        }
        if (minute > 59) fail("ORA-01851: minutes must be between 0 and 59");
        if (second > 59) fail("ORA-01852: seconds must be between 0 and 59");
        if (secondsOfDay_) {
            if (*secondsOfDay_ > 86399) fail("ORA-01853: seconds in day must be between 0 and 86399");
            hour = *secondsOfDay_ / 3600;
            minute = *secondsOfDay_ / 60 % 60;
            second = *secondsOfDay_ % 60;
        }
        return join(date, QTime(hour, minute, second, msec_));
    }

    const QString& s_;
    QDate today_;
    int pos_ = 0;
    std::optional<int> year_, month_, day_, dayOfYear_, hour_, minute_, second_, secondsOfDay_;
    std::optional<qint64> julian_;
    int msec_ = 0;
    bool twelveHour_ = false, pm_ = false, bc_ = false;
};

}  // namespace

bool isDateFormat(const QString& fmt) {
    bool fields = false;
    return parseFormat(fmt, &fields).has_value() && fields;
}

QString formatDate(double days, const QString& fmt) {
    const auto elems = requireFormat(fmt);
    const Parts p = split(days);
    QString out;
    for (const Elem& e : elems) out += formatElem(e, p.date, p.time);
    return out;
}

double parseDate(const QString& text, const QString& fmt, const QDate& today) {
    const auto elems = requireFormat(fmt);
    return DateReader(text, today).read(elems);
}

double truncDate(double days, const QString& fmt) {
    const Parts p = split(days);
    const QDate d = p.date;
    const QString f = fmt.trimmed().toUpper();
    const auto is = [&f](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == QLatin1String(n)) return true;
        return false;
    };
    QDate out = d;
    QTime time(0, 0);
    if (is({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) {
        out = QDate(d.year(), 1, 1);
    } else if (is({"IYYY", "IYY", "IY", "I"})) {
        int isoYear = d.year();
        d.weekNumber(&isoYear);
        const QDate jan4(isoYear, 1, 4);
        out = jan4.addDays(1 - jan4.dayOfWeek());
    } else if (is({"CC", "SCC"})) {
        out = QDate(d.year() > 0 ? (d.year() - 1) / 100 * 100 + 1 : d.year(), 1, 1);
    } else if (is({"Q"})) {
        out = QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
    } else if (is({"MONTH", "MON", "MM", "RM"})) {
        out = QDate(d.year(), d.month(), 1);
    } else if (is({"WW"})) {
        out = d.addDays(-((d.dayOfYear() - 1) % 7));
    } else if (is({"IW"})) {
        out = d.addDays(1 - d.dayOfWeek());
    } else if (is({"W"})) {
        out = d.addDays(-((d.day() - 1) % 7));
    } else if (is({"DDD", "DD", "J"})) {
    } else if (is({"DAY", "DY", "D"})) {
        out = d.addDays(-(d.dayOfWeek() % 7));
    } else if (is({"HH", "HH12", "HH24"})) {
        time = QTime(p.time.hour(), 0);
    } else if (is({"MI"})) {
        time = QTime(p.time.hour(), p.time.minute());
    } else {
        fail("ORA-01899: bad precision specifier");
    }
    return join(out, time);
}

double addMonths(double days, int months) {
    const Parts p = split(days);
    const QDate d = p.date;
    const QDate first = QDate(d.year(), d.month(), 1).addMonths(months);
    if (!inOracleRange(first)) badYear();
    const int day = d.day() == d.daysInMonth() ? first.daysInMonth()
                                               : std::min(d.day(), first.daysInMonth());
    return join(QDate(first.year(), first.month(), day), p.time);
}

double lastDay(double days) {
    const Parts p = split(days);
    return join(QDate(p.date.year(), p.date.month(), p.date.daysInMonth()), p.time);
}

double monthsBetween(double a, double b) {
    const Parts pa = split(a), pb = split(b);
    const QDate da = pa.date, db = pb.date;
    const double months = (da.year() - db.year()) * 12.0 + (da.month() - db.month());
    if (da.day() == db.day() || (da.day() == da.daysInMonth() && db.day() == db.daysInMonth()))
        return months;
    const double dayPart = (da.day() - db.day()) +
                           (pa.time.msecsSinceStartOfDay() - pb.time.msecsSinceStartOfDay()) / 86400000.0;
    return months + dayPart / 31.0;
}

}  // namespace sql::oracle
