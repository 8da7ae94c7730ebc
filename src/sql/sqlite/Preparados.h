#pragma once
// The connection's prepared statements, kept between runs: the station runs the same few
// hundred texts box after box, and preparing one costs more than running it. A statement is
// taken out while it runs (a nested run of the same text prepares its own) and handed back
// reset, so a kept statement holds no read open on the database. Used under the connection's lock.
#include <QString>
#include <memory>
#include <unordered_map>

#include "sql/sqlite/SqliteStatement.h"

struct sqlite3;

namespace sql {

class Preparados {
public:
    // Statements kept at most; past it the pool starts again.
    static constexpr qsizetype kLimite = 500;

    class Emprestado {
    public:
        Emprestado(Preparados& dono, QString chave, std::unique_ptr<SqliteStatement> st)
            : dono_(dono), chave_(std::move(chave)), st_(std::move(st)) {}
        ~Emprestado() { dono_.devolver(std::move(chave_), std::move(st_)); }
        Emprestado(const Emprestado&) = delete;
        Emprestado& operator=(const Emprestado&) = delete;
        SqliteStatement* operator->() { return st_.get(); }
        // Not kept: a statement that changed the schema is seldom run again.
        void descartar() { st_.reset(); }

    private:
        Preparados& dono_;
        QString chave_;
        std::unique_ptr<SqliteStatement> st_;
    };

    explicit Preparados(sqlite3* db) : db_(db) {}

    // The statement for `sql` (the engine's text) written by the program as `original`.
    // Throws sql::Error as preparing does.
    Emprestado tomar(const QString& sql, const QString& original);
    void esquecer() { livres_.clear(); }
    qsizetype tamanho() const { return static_cast<qsizetype>(livres_.size()); }

private:
    void devolver(QString chave, std::unique_ptr<SqliteStatement> st);

    sqlite3* db_;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> livres_;
};

}  // namespace sql
