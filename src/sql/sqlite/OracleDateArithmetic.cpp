#include "sql/sqlite/OracleDateFormat.h"

#include <algorithm>
#include <initializer_list>

#include "sql/sqlite/OracleDateModel.h"

namespace sql::oracle {
namespace {

using datemodel::badYear;
using datemodel::fail;
using datemodel::inOracleRange;
using datemodel::join;
using datemodel::Parts;
using datemodel::split;

}  // namespace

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
