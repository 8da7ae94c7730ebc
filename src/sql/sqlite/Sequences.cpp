#include "sql/sqlite/Sequences.h"

#include <sqlite3.h>

#include <QString>

#include "sql/sqlite/OracleFunctions.h"
#include "sql/sqlite/SqliteStatement.h"

namespace sql {
namespace {

QString currvalKey(const QString& name) { return "esteira.currval." + name; }

// Schemas to search for an unqualified sequence name, main first.
QStringList schemaNames(sqlite3* db) {
    QStringList names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    return names;
}

bool draw(sqlite3* db, const QString& schema, const QString& seq, sqlite3_int64* out, QString* err, int* code) {
    const QString sql = QString("UPDATE \"%1\".esteira_sequence SET value = value + increment "
                                "WHERE lower(name) = ?1 RETURNING value")
                            .arg(QString(schema).replace('"', "\"\""));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;  // no sequence table in that schema
    }
    const QByteArray name = seq.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    bool found = false;
    if (rc == SQLITE_ROW) {
        *out = sqlite3_column_int64(st, 0);
        found = true;
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
    } else if (rc != SQLITE_DONE) {
        *err = QString::fromUtf8(sqlite3_errmsg(db));
        *code = rc;
    }
    sqlite3_finalize(st);
    return found;
}

void nextvalFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<oracle::SessionState*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QString full =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed().toLower();
    const int dot = full.lastIndexOf('.');
    const QString seq = dot < 0 ? full : full.mid(dot + 1);
    const QStringList schemas = dot < 0 ? schemaNames(db) : QStringList{full.left(dot)};
    QString err;
    int code = SQLITE_ERROR;
    for (const QString& schema : schemas) {
        sqlite3_int64 v = 0;
        if (draw(db, schema, seq, &v, &err, &code)) {
            state->packageVariables[currvalKey(full)] = Value(static_cast<std::int64_t>(v));
            sqlite3_result_int64(ctx, v);
            return;
        }
        if (!err.isEmpty()) {
            sqlite3_result_error(ctx, err.toUtf8().constData(), -1);
            // A locked, full or failing database stays so for the caller, who may try again.
            if (ocupado(code) || indisponivel(code)) sqlite3_result_error_code(ctx, code);
            return;
        }
    }
    const QByteArray msg = QString("ORA-02289: sequence %1 does not exist").arg(full).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), -1);
}

void currvalFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<oracle::SessionState*>(sqlite3_user_data(ctx));
    const QString full =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed().toLower();
    auto it = state->packageVariables.find(currvalKey(full));
    if (it == state->packageVariables.end()) {
        const QByteArray msg =
            QString("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(full).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), -1);
        return;
    }
    sqlite3_result_int64(ctx, it->second.toInt());
}

}  // namespace

void registerSequenceFunctions(sqlite3* db, oracle::SessionState* state) {
    sqlite3_create_function_v2(db, "nextval", 1, SQLITE_UTF8, state, nextvalFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "currval", 1, SQLITE_UTF8, state, currvalFn, nullptr, nullptr, nullptr);
}

}  // namespace sql
