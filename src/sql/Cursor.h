#pragma once
// A statement's rows handed out in batches, for results too big to hold in memory (the search
// dialogs over a plant's tables). The columns are known at once; rows arrive as fetch() asks.
// The cursor keeps its connection alive and takes the connection's lock for every call on the
// driver, since the session is shared by every thread.
#include <memory>
#include <vector>

#include "sql/Driver.h"

namespace sql {

class Connection;

// What a driver hands the data layer: one open statement stepping through its rows. Called
// under the connection's lock only.
class DriverCursor {
public:
    virtual ~DriverCursor() = default;
    virtual const std::vector<Column>& columns() const = 0;
    // Appends up to n rows to out; fewer only at the end of the result.
    virtual void fetch(size_t n, std::vector<std::vector<Value>>& out) = 0;
    virtual bool atEnd() const = 0;
};

// Rows already in memory, for drivers without a cursor of their own.
class ResultCursor : public DriverCursor {
public:
    explicit ResultCursor(ResultSet result) : result_(std::move(result)) {}
    const std::vector<Column>& columns() const override { return result_.columns; }
    void fetch(size_t n, std::vector<std::vector<Value>>& out) override;
    bool atEnd() const override { return next_ >= result_.rows.size(); }

private:
    ResultSet result_;
    size_t next_ = 0;
};

class Cursor {
public:
    Cursor(std::shared_ptr<Connection> connection, std::unique_ptr<DriverCursor> cursor);
    ~Cursor();  // releases the statement under the connection's lock
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const std::vector<Column>& columns() const { return columns_; }
    // The next rows, at most n; empty at the end. Throws sql::Error.
    std::vector<std::vector<Value>> fetch(size_t n);
    bool atEnd() const;

private:
    std::shared_ptr<Connection> connection_;
    std::unique_ptr<DriverCursor> cursor_;
    std::vector<Column> columns_;
};

}  // namespace sql
