#include "sql/Cursor.h"

#include <mutex>

#include "sql/Connection.h"

namespace sql {

void ResultCursor::fetch(size_t n, std::vector<std::vector<Value>>& out) {
    for (; n > 0 && next_ < result_.rows.size(); --n) out.push_back(std::move(result_.rows[next_++]));
}

std::unique_ptr<DriverCursor> Driver::openCursor(const QString& statement, const std::vector<Param>& params) {
    return std::make_unique<ResultCursor>(execute(statement, params));
}

Cursor::Cursor(std::shared_ptr<Connection> connection, std::unique_ptr<DriverCursor> cursor)
    : connection_(std::move(connection)), cursor_(std::move(cursor)), columns_(cursor_->columns()) {}

Cursor::~Cursor() {
    std::lock_guard lock(connection_->mutex());
    cursor_.reset();
}

std::vector<std::vector<Value>> Cursor::fetch(size_t n) {
    std::vector<std::vector<Value>> rows;
    std::lock_guard lock(connection_->mutex());
    if (!cursor_->atEnd()) cursor_->fetch(n, rows);
    return rows;
}

bool Cursor::atEnd() const {
    std::lock_guard lock(connection_->mutex());
    return cursor_->atEnd();
}

}  // namespace sql
