#pragma once
// A query on the plant's Oracle read as the caller asks: its own statement handle on the
// connection, one SQLFetch per row, closed at the end of the rows or when the cursor goes.
#include <sql.h>

#include <QString>

#include "sql/Cursor.h"
#include "sql/odbc/OdbcResult.h"

namespace sql::odbc {

class OdbcCursor : public DriverCursor {
public:
    // Runs statement (already in the driver's text) with values on a new handle of dbc.
    OdbcCursor(SQLHDBC dbc, const QString& odbcText, const QSet<QString>& quoted, const std::vector<Value>& values,
               const QString& statement);
    ~OdbcCursor() override;
    OdbcCursor(const OdbcCursor&) = delete;
    OdbcCursor& operator=(const OdbcCursor&) = delete;

    const std::vector<Column>& columns() const override { return columns_; }
    void fetch(size_t n, std::vector<std::vector<Value>>& out) override;
    bool atEnd() const override { return stmt_ == SQL_NULL_HSTMT; }

private:
    void close();

    SQLHSTMT stmt_ = SQL_NULL_HSTMT;  // null at the end
    QString statement_;
    std::vector<Column> columns_;
    std::vector<ReadAs> how_;
};

}  // namespace sql::odbc
