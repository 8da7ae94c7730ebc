#include "sql/sqlite/OracleDateFormat.h"

#include <algorithm>
#include <set>

#include "sql/sqlite/OracleDateModel.h"

namespace sql::oracle {
namespace {

using namespace datemodel;

// TO_DATE: reads a text along the elements of a date format model.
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

double parseDate(const QString& text, const QString& fmt, const QDate& today) {
    const auto elems = requireFormat(fmt);
    return DateReader(text, today).read(elems);
}

}  // namespace sql::oracle
