#include "sql/sqlite/SqliteCursor.h"

#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"
#include "sql/sqlite/SqliteStatement.h"

namespace sql {

SqliteCursor::SqliteCursor(std::unique_ptr<SqliteStatement> statement, std::vector<Column> columns)
    : statement_(std::move(statement)), columns_(std::move(columns)) {}

SqliteCursor::~SqliteCursor() = default;

void SqliteCursor::fetch(size_t n, std::vector<std::vector<Value>>& out) {
    std::vector<Value> row;
    try {
        for (; n > 0 && statement_; --n) {
            if (statement_->next(row))
                out.push_back(std::move(row));
            else
                statement_.reset();  // finalised now: no read left pending on the session
        }
    } catch (...) {
        statement_.reset();
        throw;
    }
}

std::unique_ptr<DriverCursor> SqliteDriver::openCursor(const QString& statement, const std::vector<Param>& params) {
    const std::shared_ptr<const Analise> a = analises_.de(statement, dialect_);
    if (a->bloco) throw Error(QStringLiteral("Um bloco anônimo não pode ser lido por cursor."), statement);
    const oracle::Translation& t = a->traducao;
    // Nothing to step through, or a statement that writes (a sequence drawn, a schema change,
    // any other change): run it the usual way, so its transaction and side effects stay as
    // execute gives them.
    if (t.noOp || t.drawsSequence) return Driver::openCursor(statement, params);
    auto st = std::make_unique<SqliteStatement>(db_, t.sql, statement);
    if (!st->readOnly()) return Driver::openCursor(statement, params);
    std::vector<Column> columns = st->start(valuesInOrder(t.params, params, statement), t.quotedIdentifiers);
    return std::make_unique<SqliteCursor>(std::move(st), std::move(columns));
}

}  // namespace sql
