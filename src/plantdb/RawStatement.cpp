#include "plantdb/RawStatement.h"

#include <sqlite3.h>

#include <QFile>

#include "sql/Error.h"

namespace plantdb {

RawStatement::RawStatement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &st_, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw sql::Error(msg, sql_);
    }
}

RawStatement::~RawStatement() { sqlite3_finalize(st_); }

RawStatement& RawStatement::bind(int i, sqlite3_value* v) {
    sqlite3_bind_value(st_, i, v);
    return *this;
}

RawStatement& RawStatement::bind(int i, double v) {
    sqlite3_bind_double(st_, i, v);
    return *this;
}

RawStatement& RawStatement::bind(int i, const QString& v) {
    const QByteArray t = v.toUtf8();
    sqlite3_bind_text(st_, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    return *this;
}

RawStatement& RawStatement::bindNull(int i) {
    sqlite3_bind_null(st_, i);
    return *this;
}

bool RawStatement::next() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw sql::Error(QString::fromUtf8(sqlite3_errmsg(db_)), sql_);
}

int RawStatement::exec() {
    while (next()) {
    }
    return sqlite3_changes(db_);
}

bool RawStatement::isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

double RawStatement::number(int col) const { return sqlite3_column_double(st_, col); }

QString RawStatement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, col)) : QString();
}

void execScript(sqlite3* db, const QString& sql, const QString& what) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(err);
        throw sql::Error(QString("%1: %2").arg(what, msg));
    }
}

QString resourceText(const QString& name) {
    QFile f(":/plantdb/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw sql::Error(QString("Arquivo de recurso do banco da planta não encontrado: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

}  // namespace plantdb
