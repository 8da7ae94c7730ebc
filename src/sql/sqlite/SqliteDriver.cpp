#include "sql/sqlite/SqliteDriver.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <mutex>

#include "sql/Error.h"
#include "sql/EsperaBanco.h"
#include "sql/sqlite/SqliteStatement.h"
#include "sql/sqlite/Sequences.h"

namespace sql {
namespace {

std::mutex& hooksMutex() {
    static std::mutex m;
    return m;
}

std::vector<SqliteDriver::Hook>& hooks() {
    static std::vector<SqliteDriver::Hook> h;
    return h;
}


}  // namespace

void SqliteDriver::addConnectionHook(Hook hook) {
    std::lock_guard lock(hooksMutex());
    hooks().push_back(std::move(hook));
}

SqliteDriver::SqliteDriver(const QString& path, bool create) : path_(path) {
    if (!create && path != ":memory:" && !QFileInfo(path).isFile())
        throw Error(QString("Banco de dados \"%1\" não encontrado.").arg(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(QString("Não foi possível abrir o banco de dados \"%1\": %2").arg(path, msg));
    }
    // Opening waits the whole bound (no other thread uses this session yet).
    sqlite3_busy_timeout(db_, limiteEsperaMs());
    sqlite3_extended_result_codes(db_, 1);
    // Double quotes only ever name things, as in Oracle: a misspelt "NAME" must not become a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        // Reading the schema proves the file is a database at all.
        execRaw("SELECT count(*) FROM sqlite_master");
        // Oracle's LIKE tells letter case apart.
        execRaw("PRAGMA case_sensitive_like = ON");
        attachSchemas();
        oracle::registerFunctions(db_, &session_);
        registerSequenceFunctions(db_, &session_);
        std::vector<Hook> hs;
        {
            std::lock_guard lock(hooksMutex());
            hs = hooks();
        }
        for (auto& h : hs) h(db_, session_, dialect_);
        preparados_ = std::make_unique<Preparados>(db_);
        learnColumnTypes();
        // From now on the engine waits a slice and the session's tries wait the rest (EsperaBanco),
        // so the session is free for other threads between slices.
        sqlite3_busy_timeout(db_, fatiaEsperaMs());
    } catch (const Error& e) {
        // Another program's lock is no fault of the file: only a file that is no database is
        // called invalid.
        const int code = sqlite3_errcode(db_) & 0xff;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw Error(QString("O banco de dados \"%1\" está bloqueado por outro programa: %2").arg(path, e.message()));
        throw Error(QString("Banco de dados \"%1\" inválido: %2").arg(path, e.message()));
    }
}

SqliteDriver::~SqliteDriver() {
    preparados_.reset();  // finalised before the handle closes
    sqlite3_close_v2(db_);
}

void SqliteDriver::attachSchemas() {
    ResultSet rs = SqliteStatement(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'esteira_attach'").run({}, {});
    if (rs.rows.empty()) return;
    rs = SqliteStatement(db_, "SELECT schema, file FROM esteira_attach ORDER BY schema").run({}, {});
    const QDir base = QFileInfo(path_).absoluteDir();
    for (const auto& row : rs.rows) {
        const QString schema = row[0].toString();
        const QString file = base.absoluteFilePath(row[1].toString());
        if (!QFileInfo(file).isFile())
            throw Error(QString("arquivo do esquema %1 não encontrado: %2").arg(schema, file));
        SqliteStatement(db_, "ATTACH DATABASE ?1 AS ?2").run({Value(file), Value(schema)}, {});
    }
}

void SqliteDriver::learnColumnTypes() {
    analises_.esquecer();
    if (preparados_) preparados_->esquecer();
    dialect_.dateColumns.clear();
    dialect_.otherColumns.clear();
    const ResultSet schemas = SqliteStatement(db_, "SELECT name FROM pragma_database_list").run({}, {});
    for (const auto& s : schemas.rows) {
        const QString schema = s[0].toString();
        const QString sql = QString("SELECT c.name, c.type FROM \"%1\".sqlite_master m, pragma_table_info(m.name, ?1) c "
                                    "WHERE m.type IN ('table', 'view')")
                                .arg(QString(schema).replace('"', "\"\""));
        const ResultSet columns = SqliteStatement(db_, sql).run({Value(schema)}, {});
        for (const auto& c : columns.rows) {
            const QString type = c[1].toString().toUpper();
            const bool date = type.contains("DATE") || type.contains("TIMESTAMP");
            (date ? dialect_.dateColumns : dialect_.otherColumns).insert(c[0].toString().toLower());
        }
    }
}

void SqliteDriver::execRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_free(err);
        lancarErroSqlite(sqlite3_extended_errcode(db_), msg, QString::fromUtf8(sql));
    }
}

bool SqliteDriver::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDriver::begin() {
    // IMMEDIATE takes the write lock at once, so two sessions never deadlock on an upgrade.
    if (depth_ == 0)
        execRaw("BEGIN IMMEDIATE");
    else
        execRaw(QString("SAVEPOINT esteira_%1").arg(depth_).toUtf8().constData());
    ++depth_;
}

void SqliteDriver::commit() {
    if (depth_ == 0) throw Error("commit without a transaction");
    // A commit that finds the database busy leaves the transaction open: it may be tried again.
    if (depth_ == 1)
        execRaw("COMMIT");
    else
        execRaw(QString("RELEASE esteira_%1").arg(depth_ - 1).toUtf8().constData());
    --depth_;
}

void SqliteDriver::rollback() {
    if (depth_ == 0) throw Error("rollback without a transaction");
    --depth_;
    if (depth_ == 0) {
        if (inTransaction()) execRaw("ROLLBACK");
    } else {
        const QByteArray name = QString("esteira_%1").arg(depth_).toUtf8();
        execRaw(("ROLLBACK TO " + name).constData());
        execRaw(("RELEASE " + name).constData());
    }
}

ResultSet SqliteDriver::execute(const QString& statement, const std::vector<Param>& params) {
    // Held here: a schema change in the statement drops the cache while it runs.
    const std::shared_ptr<const Analise> a = analises_.de(statement, dialect_);
    if (a->bloco) return runBlock(*a->bloco, params);
    return runTranslated(statement, a->traducao, params);
}

ResultSet SqliteDriver::runTranslated(const QString& statement, const oracle::Translation& t,
                                      const std::vector<Param>& params) {
    if (t.noOp) return {};
    Preparados::Emprestado st = preparados_->tomar(t.sql, statement);
    const bool wrap = t.drawsSequence && !inTransaction();
    if (!wrap) {
        ResultSet rs = st->run(valuesInOrder(t.params, params, statement), t.quotedIdentifiers);
        if (t.changesSchema) {
            st.descartar();
            learnColumnTypes();
        }
        return rs;
    }
    // A sequence is drawn by writing inside the statement: take the write lock first.
    execRaw("BEGIN IMMEDIATE");
    try {
        ResultSet rs = st->run(valuesInOrder(t.params, params, statement), t.quotedIdentifiers);
        execRaw("COMMIT");
        return rs;
    } catch (...) {
        if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace sql
