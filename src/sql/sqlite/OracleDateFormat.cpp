#include "sql/sqlite/OracleDateFormat.h"

#include <cstdlib>

#include "sql/sqlite/OracleDateModel.h"

namespace sql::oracle {
namespace {

using namespace datemodel;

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

}  // namespace

QString formatDate(double days, const QString& fmt) {
    const auto elems = requireFormat(fmt);
    const Parts p = split(days);
    QString out;
    for (const Elem& e : elems) out += formatElem(e, p.date, p.time);
    return out;
}

}  // namespace sql::oracle
