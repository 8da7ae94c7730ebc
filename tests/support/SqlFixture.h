#pragma once
// A small database on disk laid out like the plant's: a main file with dual and one attached
// schema ("korva_pcp") holding a table with a DATE column and two sequences.
#include <sqlite3.h>

#include <QString>
#include <memory>
#include <stdexcept>

#include "support/TempDir.h"
#include "sql/Connection.h"

inline void execOn(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(msg);
}

struct SqlFixture {
    TempDir tmp;
    QString main = tmp.path("plant.db");

    SqlFixture() {
        execOn(main,
               "CREATE TABLE dual(dummy VARCHAR2(1)); INSERT INTO dual VALUES ('X');"
               "CREATE TABLE esteira_attach(schema TEXT, file TEXT);"
               "INSERT INTO esteira_attach VALUES ('korva_pcp', 'plant.db.korva_pcp');");
        execOn(tmp.path("plant.db.korva_pcp"),
               "CREATE TABLE caixa(numero NUMBER, nome VARCHAR2(40), data DATE, peso NUMBER(12,3));"
               "CREATE TABLE esteira_sequence(name TEXT PRIMARY KEY, value INTEGER NOT NULL,"
               " increment INTEGER NOT NULL DEFAULT 1);"
               "INSERT INTO esteira_sequence VALUES ('sq_numero_caixa', 0, 1), ('sq_passo', 100, 10);");
    }

    std::shared_ptr<sql::Connection> open() const {
        return sql::Connection::open(sql::ConnectOptions::sqliteFile(main));
    }
};
