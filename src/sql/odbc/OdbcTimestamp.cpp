#include "sql/odbc/OdbcTimestamp.h"

#include <algorithm>

namespace sql::odbc {

SQL_TIMESTAMP_STRUCT toTimestamp(platform::DateTime d) {
    const auto [date, time] = d.dateAndTime();
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(date.year());
    ts.month = SQLUSMALLINT(date.month());
    ts.day = SQLUSMALLINT(date.day());
    ts.hour = SQLUSMALLINT(time.hour());
    ts.minute = SQLUSMALLINT(time.minute());
    ts.second = SQLUSMALLINT(time.second());
    ts.fraction = SQLUINTEGER(time.msec()) * 1000000u;
    return ts;
}

platform::DateTime fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
    // The day number holds milliseconds; finer fractions are rounded away.
    const int msec = std::min(999, int((ts.fraction + 500000u) / 1000000u));
    return platform::DateTime::fromCalendar(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, msec);
}

}  // namespace sql::odbc
