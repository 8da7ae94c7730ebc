#pragma once
// One prepared SQLite statement: binds values, steps through the rows and reports columns the
// way Oracle does (names upper-cased unless quoted, DATE columns as date-times).
#include <QSet>
#include <QString>
#include <vector>

#include "sql/Driver.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class SqliteStatement {
public:
    // original is the program's text, kept for error messages.
    SqliteStatement(sqlite3* db, const QString& sql, const QString& original = {});
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    ResultSet run(const std::vector<Value>& values, const QSet<QString>& quoted);

private:
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString original_;
};

// Binds one value the way Oracle stores it: an empty text is NULL.
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);

}  // namespace sql
