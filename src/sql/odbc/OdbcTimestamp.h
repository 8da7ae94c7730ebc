#pragma once
// Day numbers (day 0 = 1899-12-30) to and from ODBC's timestamp fields, to the millisecond.
#include <sql.h>
#include <sqlext.h>

#include "platform/DateTime.h"

namespace sql::odbc {

SQL_TIMESTAMP_STRUCT toTimestamp(platform::DateTime d);
platform::DateTime fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts);

}  // namespace sql::odbc
