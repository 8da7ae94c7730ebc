#pragma once
// A query of the embedded engine read as the caller asks: one prepared statement stepping on the
// connection's handle, finalised at the end of the rows or when the cursor goes.
#include <memory>

#include "sql/Cursor.h"

namespace sql {

class SqliteStatement;

class SqliteCursor : public DriverCursor {
public:
    // statement has been prepared and started; its first row (if any) is read ahead.
    SqliteCursor(std::unique_ptr<SqliteStatement> statement, std::vector<Column> columns);
    ~SqliteCursor() override;

    const std::vector<Column>& columns() const override { return columns_; }
    void fetch(size_t n, std::vector<std::vector<Value>>& out) override;
    bool atEnd() const override { return !statement_; }

private:
    std::unique_ptr<SqliteStatement> statement_;  // null at the end
    std::vector<Column> columns_;
};

}  // namespace sql
