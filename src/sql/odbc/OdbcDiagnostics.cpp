#include "sql/odbc/OdbcDiagnostics.h"

#include <sqlext.h>

#include <QStringList>
#include <vector>

#include "sql/Error.h"

namespace sql::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    QStringList lines;
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> text(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, rec, state, &native, text.data(),
                                      SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(length + 1);
            rc = SQLGetDiagRecW(handleType, handle, rec, state, &native, text.data(),
                                SQLSMALLINT(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        lines << QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()), length).trimmed();
    }
    return lines.join(u'\n');
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what,
           const QString& statement) {
    if (SQL_SUCCEEDED(rc)) return;
    QString message = diagnostics(handleType, handle);
    if (message.isEmpty()) message = QString("%1 failed (ODBC return code %2)").arg(what).arg(rc);
    throw Error(message, statement);
}

}  // namespace sql::odbc
