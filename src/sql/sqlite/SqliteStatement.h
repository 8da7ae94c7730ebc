#pragma once
// One prepared SQLite statement: binds values, steps through the rows and reports columns the
// way Oracle does (names upper-cased unless quoted, DATE columns as date-times).
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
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

    // Stepping one row at a time, for a cursor: start binds the values and names the columns
    // (an expression's type comes from its first row, which start reads ahead); next gives the
    // following row, false at the end.
    std::vector<Column> start(const std::vector<Value>& values, const QSet<QString>& quoted);
    bool next(std::vector<Value>& row);
    bool readOnly() const;
    // Ends a run early and lets go of the values, so the statement holds no read open.
    void reset();

private:
    void bind(const std::vector<Value>& values);
    std::vector<Column> describe(const QSet<QString>& quoted);
    bool advance();  // false at the end
    void read(std::vector<Value>& row) const;

    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString original_;
    std::vector<DataType> declared_;
    std::optional<QStringList> headings_;  // the expressions' names, read once from original_
    std::vector<Value> ahead_;  // the row start read ahead, until next hands it out
    bool hasAhead_ = false;
};

// Binds one value the way Oracle stores it: an empty text is NULL.
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);

// Whether an engine result code says another session holds the lock (nothing was done).
bool ocupado(int codigo);
// The disk is full or the file cannot be read or written: the database cannot answer now.
bool indisponivel(int codigo);
// Throws the engine's error for a failed call: BusyError, UnavailableError or Error.
[[noreturn]] void lancarErroSqlite(int codigo, const QString& mensagem, const QString& comando);

}  // namespace sql
