#pragma once
// Minimal RAII use of the SQLite C interface, for the plant database's own work: creating the
// files and running the stored routines' statements on the connection that called them.
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace plantdb {

class RawStatement {
public:
    // Throws sql::Error with SQLite's message when the text does not prepare.
    RawStatement(sqlite3* db, const QString& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Parameters are 1-based, as in SQLite.
    RawStatement& bind(int i, sqlite3_value* v);
    RawStatement& bind(int i, double v);
    RawStatement& bind(int i, const QString& v);
    RawStatement& bindNull(int i);

    // One step: true while a row is available. Throws sql::Error on failure.
    bool next();
    // Runs to the end; returns the number of rows changed.
    int exec();

    bool isNull(int col) const;
    double number(int col) const;
    QString text(int col) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    QString sql_;
};

// Runs a script of several statements (sqlite3_exec); throws sql::Error naming what failed.
void execScript(sqlite3* db, const QString& sql, const QString& what);

// Text of a compiled-in SQL file, ":/plantdb/<name>"; throws sql::Error when it is missing.
QString resourceText(const QString& name);

}  // namespace plantdb
