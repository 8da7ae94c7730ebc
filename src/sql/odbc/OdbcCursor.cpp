#include "sql/odbc/OdbcCursor.h"

#include <sqlext.h>

#include "sql/odbc/OdbcDiagnostics.h"
#include "sql/odbc/OdbcParams.h"

namespace sql::odbc {

OdbcCursor::OdbcCursor(SQLHDBC dbc, const QString& odbcText, const QSet<QString>& quoted,
                       const std::vector<Value>& values, const QString& statement)
    : statement_(statement) {
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle", statement);
    try {
        // The parameter buffers are read at execute time only; they may go afterwards.
        OdbcParams bound(values);
        bound.bind(stmt_, statement);
        std::u16string sql = odbcText.toStdU16String();
        const SQLRETURN rc = SQLExecDirectW(stmt_, reinterpret_cast<SQLWCHAR*>(sql.data()), SQLINTEGER(sql.size()));
        if (rc == SQL_NO_DATA) {
            close();
            return;
        }
        check(rc, SQL_HANDLE_STMT, stmt_, "SQLExecDirect", statement);
        columns_ = readColumns(stmt_, quoted, statement, how_);
        if (columns_.empty()) close();  // not a query: nothing to step through
    } catch (...) {
        close();
        throw;
    }
}

OdbcCursor::~OdbcCursor() { close(); }

void OdbcCursor::close() {
    if (stmt_ == SQL_NULL_HSTMT) return;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = SQL_NULL_HSTMT;
}

void OdbcCursor::fetch(size_t n, std::vector<std::vector<Value>>& out) {
    std::vector<Value> row;
    try {
        for (; n > 0 && stmt_ != SQL_NULL_HSTMT; --n) {
            if (readRow(stmt_, how_, statement_, row))
                out.push_back(std::move(row));
            else
                close();
        }
    } catch (...) {
        close();
        throw;
    }
}

}  // namespace sql::odbc
