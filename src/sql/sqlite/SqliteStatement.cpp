#include "sql/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include "sql/Error.h"
#include "sql/sqlite/OracleColumnNames.h"
#include "sql/sqlite/OracleFunctions.h"

namespace sql {
namespace {

DataType declaredType(const char* decl) {
    if (!decl) return DataType::Null;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("DATE") || d.contains("TIMESTAMP")) return DataType::DateTime;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) return DataType::Text;
    if (d.contains("BLOB") || d.contains("RAW")) return DataType::Blob;
    return DataType::Float;
}

Value readColumn(sqlite3_stmt* st, int i, DataType declared) {
    // An expression has no declared type; a date function marks its result instead.
    if (declared == DataType::Null && sqlite3_value_subtype(sqlite3_column_value(st, i)) == oracle::kDateSubtype)
        declared = DataType::DateTime;
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
        if (declared == DataType::DateTime)
            return platform::DateTime(static_cast<double>(sqlite3_column_int64(st, i)));
        return static_cast<std::int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        if (declared == DataType::DateTime) return platform::DateTime(sqlite3_column_double(st, i));
        return sqlite3_column_double(st, i);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QByteArray(p, sqlite3_column_bytes(st, i));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
    }
    }
}

DataType typeOfValue(const Value& v) {
    switch (v.type()) {
    case DataType::Integer:
    case DataType::Float:
    case DataType::Boolean: return DataType::Float;
    default: return v.type();
    }
}

}  // namespace

void bindValue(sqlite3_stmt* st, int i, const Value& v) {
    switch (v.type()) {
    case DataType::Null: sqlite3_bind_null(st, i); break;
    case DataType::Integer: sqlite3_bind_int64(st, i, v.toInt()); break;
    case DataType::Boolean: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case DataType::Float:
    case DataType::DateTime: sqlite3_bind_double(st, i, v.toDouble()); break;
    case DataType::Text: {
        const QByteArray u = v.toString().toUtf8();
        if (u.isEmpty())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case DataType::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

bool ocupado(int codigo) { return (codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED; }

bool indisponivel(int codigo) {
    const int primario = codigo & 0xff;
    return primario == SQLITE_FULL || primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN;
}

void lancarErroSqlite(int codigo, const QString& mensagem, const QString& comando) {
    if (ocupado(codigo)) throw BusyError(mensagem, comando);
    if (indisponivel(codigo)) throw UnavailableError(mensagem, comando);
    throw Error(mensagem, comando);
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, const QString& original)
    : db_(db), original_(original.isEmpty() ? sql : original) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt_, &tail) != SQLITE_OK)
        fail();
    if (!stmt_) throw Error("Comando SQL vazio.", original_);
    if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";")
        throw Error("Mais de um comando SQL no mesmo texto.", original_);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::fail() const {
    QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    // Oracle's wording for a name that is no column, so the operator reads the plant's message.
    static const QLatin1String noColumn("no such column: ");
    if (message.startsWith(noColumn))
        message = QString("ORA-00904: \"%1\": invalid identifier").arg(message.mid(noColumn.size()));
    lancarErroSqlite(sqlite3_extended_errcode(db_), message, original_);
}

void SqliteStatement::bind(const std::vector<Value>& values) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    hasAhead_ = false;
    for (size_t i = 0; i < values.size(); ++i) bindValue(stmt_, static_cast<int>(i + 1), values[i]);
}

// Read after the first step: a kept statement whose tables another session changed is prepared
// again inside that step, and only then shows its new columns.
std::vector<Column> SqliteStatement::describe(const QSet<QString>& quoted) {
    std::vector<Column> columns;
    const int n = sqlite3_column_count(stmt_);
    declared_.assign(static_cast<size_t>(n), DataType::Null);
    // Expressions are named from the statement as written, not from the engine's rewrite of it.
    if (n > 0 && !headings_) headings_ = oracle::expressionHeadings(original_);
    const QStringList headings = headings_.value_or(QStringList());
    const bool named = headings.size() == n;
    for (int i = 0; i < n; ++i) {
        Column c;
        const QString raw = QString::fromUtf8(sqlite3_column_name(stmt_, i));
        if (named && !headings[i].isEmpty())
            c.name = headings[i];
        else
            c.name = quoted.contains(raw) ? raw : raw.toUpper();
        declared_[i] = declaredType(sqlite3_column_decltype(stmt_, i));
        c.type = declared_[i];
        columns.push_back(c);
    }
    return columns;
}

bool SqliteStatement::advance() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail();
    return true;
}

void SqliteStatement::read(std::vector<Value>& row) const {
    const int n = static_cast<int>(declared_.size());
    row.clear();
    row.reserve(declared_.size());
    for (int i = 0; i < n; ++i) row.push_back(readColumn(stmt_, i, declared_[i]));
}

namespace {

// Expressions have no declared type: take it from the first value that is not null.
template <typename Rows>
void typeExpressions(std::vector<Column>& columns, const Rows& rows) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].type != DataType::Null) continue;
        for (const auto& row : rows)
            if (!row[i].isNull()) {
                columns[i].type = typeOfValue(row[i]);
                break;
            }
        if (columns[i].type == DataType::Null) columns[i].type = DataType::Text;
    }
}

}  // namespace

ResultSet SqliteStatement::run(const std::vector<Value>& values, const QSet<QString>& quoted) {
    ResultSet rs;
    bind(values);
    bool more = advance();
    rs.columns = describe(quoted);
    std::vector<Value> row;
    for (; more; more = advance()) {
        read(row);
        rs.rows.push_back(std::move(row));
    }
    typeExpressions(rs.columns, rs.rows);
    if (!sqlite3_stmt_readonly(stmt_)) rs.rowsAffected = sqlite3_changes64(db_);
    return rs;
}

std::vector<Column> SqliteStatement::start(const std::vector<Value>& values, const QSet<QString>& quoted) {
    bind(values);
    const bool some = advance();
    std::vector<Column> columns = describe(quoted);
    if (some) read(ahead_);
    hasAhead_ = some;
    std::vector<std::vector<Value>> first;
    if (hasAhead_) first.push_back(ahead_);
    typeExpressions(columns, first);
    return columns;
}

bool SqliteStatement::next(std::vector<Value>& row) {
    if (hasAhead_) {
        hasAhead_ = false;
        row = std::move(ahead_);
        return true;
    }
    if (!advance()) return false;
    read(row);
    return true;
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    hasAhead_ = false;
    ahead_.clear();
}

bool SqliteStatement::readOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

}  // namespace sql
