#include "sql/odbc/OdbcResult.h"

#include <sqlext.h>

#include <vector>

#include "sql/odbc/OdbcDiagnostics.h"
#include "sql/odbc/OdbcTimestamp.h"

namespace sql::odbc {
namespace {

constexpr SQLLEN kChunk = 8192;  // bytes fetched per SQLGetData call for long values

QString fromWide(const SQLWCHAR* p, qsizetype n) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), n);
}

class Reader {
public:
    Reader(SQLHSTMT stmt, const QString& statement) : stmt_(stmt), statement_(statement) {}

    Value read(SQLUSMALLINT col, ReadAs how) {
        switch (how) {
        case ReadAs::Integer: {
            SQLBIGINT v = 0;
            return fixed(col, SQL_C_SBIGINT, &v) ? Value(std::int64_t(v)) : Value();
        }
        case ReadAs::Double: {
            SQLDOUBLE v = 0;
            return fixed(col, SQL_C_DOUBLE, &v) ? Value(double(v)) : Value();
        }
        case ReadAs::DateTime: {
            SQL_TIMESTAMP_STRUCT v{};
            return fixed(col, SQL_C_TYPE_TIMESTAMP, &v) ? Value(fromTimestamp(v)) : Value();
        }
        case ReadAs::Text: return text(col);
        case ReadAs::Blob: return blob(col);
        }
        return {};
    }

private:
    // false for NULL
    bool fixed(SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER target) {
        SQLLEN ind = 0;
        check(SQLGetData(stmt_, col, cType, target, 0, &ind), SQL_HANDLE_STMT, stmt_, "SQLGetData", statement_);
        return ind != SQL_NULL_DATA;
    }

    // Long values arrive in pieces: each truncated piece fills the buffer (less the terminator).
    Value text(SQLUSMALLINT col) {
        std::vector<SQLWCHAR> buf(kChunk / sizeof(SQLWCHAR));
        const SQLLEN room = SQLLEN((buf.size() - 1) * sizeof(SQLWCHAR));
        QString out;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_WCHAR, buf.data(), kChunk, &ind);
            if (rc == SQL_NO_DATA) break;
            check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData", statement_);
            if (ind == SQL_NULL_DATA) return {};
            const bool truncated = ind == SQL_NO_TOTAL || ind > room;
            out += fromWide(buf.data(), (truncated ? room : ind) / SQLLEN(sizeof(SQLWCHAR)));
            if (!truncated) break;
        }
        return out;
    }

    Value blob(SQLUSMALLINT col) {
        QByteArray buf(kChunk, Qt::Uninitialized);
        QByteArray out;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_BINARY, buf.data(), kChunk, &ind);
            if (rc == SQL_NO_DATA) break;
            check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData", statement_);
            if (ind == SQL_NULL_DATA) return {};
            const bool truncated = ind == SQL_NO_TOTAL || ind > kChunk;
            out.append(buf.constData(), truncated ? kChunk : ind);
            if (!truncated) break;
        }
        return out;
    }

    SQLHSTMT stmt_;
    const QString& statement_;
};

QString columnName(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT& type, SQLULEN& size,
                   SQLSMALLINT& digits, const QString& statement) {
    std::vector<SQLWCHAR> name(256);
    SQLSMALLINT length = 0, nullable = 0;
    auto describe = [&] {
        check(SQLDescribeColW(stmt, col, name.data(), SQLSMALLINT(name.size()), &length, &type, &size,
                              &digits, &nullable),
              SQL_HANDLE_STMT, stmt, "SQLDescribeCol", statement);
    };
    describe();
    if (length >= SQLSMALLINT(name.size())) {
        name.resize(length + 1);
        describe();
    }
    return fromWide(name.data(), length);
}

}  // namespace

ColumnKind columnKind(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
    switch (sqlType) {
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return {DataType::DateTime, ReadAs::DateTime};
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return {DataType::Float, ReadAs::Integer};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Only a declared whole number that fits 64 bits is safe to fetch as an integer;
        // an unconstrained NUMBER may report any precision.
        if (digits == 0 && size > 0 && size <= 18) return {DataType::Float, ReadAs::Integer};
        return {DataType::Float, ReadAs::Double};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return {DataType::Float, ReadAs::Double};
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return {DataType::Blob, ReadAs::Blob};
    default: return {DataType::Text, ReadAs::Text};
    }
}

std::vector<Column> readColumns(SQLHSTMT stmt, const QSet<QString>& quoted, const QString& statement,
                                std::vector<ReadAs>& how) {
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt, &count), SQL_HANDLE_STMT, stmt, "SQLNumResultCols", statement);
    std::vector<Column> columns;
    how.clear();
    for (SQLUSMALLINT col = 1; col <= count; ++col) {
        SQLSMALLINT type = 0, digits = 0;
        SQLULEN size = 0;
        const QString raw = columnName(stmt, col, type, size, digits, statement);
        const ColumnKind kind = columnKind(type, size, digits);
        columns.push_back({quoted.contains(raw) ? raw : raw.toUpper(), kind.type});
        how.push_back(kind.read);
    }
    return columns;
}

bool readRow(SQLHSTMT stmt, const std::vector<ReadAs>& how, const QString& statement, std::vector<Value>& row) {
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) return false;
    check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch", statement);
    Reader reader(stmt, statement);
    row.clear();
    row.reserve(how.size());
    for (size_t i = 0; i < how.size(); ++i) row.push_back(reader.read(SQLUSMALLINT(i + 1), how[i]));
    return true;
}

ResultSet readResult(SQLHSTMT stmt, const QSet<QString>& quoted, const QString& statement) {
    ResultSet rs;
    std::vector<ReadAs> how;
    rs.columns = readColumns(stmt, quoted, statement, how);
    std::vector<Value> row;
    while (readRow(stmt, how, statement, row)) rs.rows.push_back(std::move(row));
    return rs;
}

}  // namespace sql::odbc
