#pragma once
// ODBC connection strings: adding the user's credentials, and hiding the password again
// before the string appears in a message or a log.
#include <QString>

namespace sql::odbc {

// database plus UID and PWD when given. ODBC keeps the first of a repeated attribute, so
// credentials already written in database win.
QString connectionString(const QString& database, const QString& user, const QString& password);

// The same string with the value of every PWD or PASSWORD attribute replaced by "***".
QString withoutPassword(const QString& connectionString);

}  // namespace sql::odbc
