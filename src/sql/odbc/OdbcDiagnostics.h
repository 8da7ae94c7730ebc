#pragma once
// The driver's own words for a failed ODBC call, turned into sql::Error.
#include <sql.h>

#include <QString>

namespace sql::odbc {

// Every diagnostic record of the handle, one per line, as the driver wrote it.
QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws sql::Error with the handle's diagnostics unless rc is a success. what names the call
// for the rare driver that fails without saying why.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what,
           const QString& statement = {});

}  // namespace sql::odbc
