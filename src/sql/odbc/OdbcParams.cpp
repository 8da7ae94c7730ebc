#include "sql/odbc/OdbcParams.h"

#include <algorithm>

#include "sql/odbc/OdbcDiagnostics.h"
#include "sql/odbc/OdbcTimestamp.h"

namespace sql::odbc {
namespace {

// Oracle's limits for VARCHAR2 and RAW binds; longer values must go as LONG types.
constexpr SQLULEN kMaxVarchar = 4000;
constexpr SQLULEN kMaxRaw = 2000;
constexpr SQLULEN kTimestampSize = 23;  // yyyy-mm-dd hh:mi:ss.fff
constexpr SQLSMALLINT kTimestampDigits = 3;

}  // namespace

OdbcParams::OdbcParams(std::vector<Value> values) : slots_(values.size()) {
    for (size_t i = 0; i < values.size(); ++i) slots_[i].value = std::move(values[i]);
}

void OdbcParams::bind(SQLHSTMT stmt, const QString& statement) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT digits = 0;
        SQLPOINTER buffer = &s.integer;  // some drivers refuse a null buffer even for NULL
        SQLLEN bufferLength = 0;
        s.indicator = SQL_NULL_DATA;
        switch (s.value.type()) {
        case DataType::Null: break;
        case DataType::Integer:
        case DataType::Boolean:
            s.integer = s.value.toInt();
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
            s.indicator = 0;
            break;
        case DataType::Float:
            s.number = s.value.toDouble();
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
            buffer = &s.number;
            s.indicator = 0;
            break;
        case DataType::DateTime:
            s.timestamp = toTimestamp(s.value.toDateTime());
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            size = kTimestampSize;
            digits = kTimestampDigits;
            buffer = &s.timestamp;
            s.indicator = sizeof s.timestamp;
            break;
        case DataType::Text: {
            // Oracle keeps no empty text: it is NULL. UTF-16 in, the driver converts to the
            // database's character set; VARCHAR (not WVARCHAR) keeps Oracle from comparing the
            // column as NVARCHAR2, which would bypass its indexes.
            s.text = s.value.toString();
            if (s.text.isEmpty()) break;
            const SQLULEN utf8 = SQLULEN(s.text.toUtf8().size());
            cType = SQL_C_WCHAR;
            sqlType = utf8 > kMaxVarchar ? SQL_LONGVARCHAR : SQL_VARCHAR;
            size = utf8;
            buffer = s.text.data();  // QChar is one UTF-16 unit
            bufferLength = SQLLEN(s.text.size() * sizeof(char16_t));
            s.indicator = bufferLength;
            break;
        }
        case DataType::Blob:
            s.bytes = s.value.toBlob();
            cType = SQL_C_BINARY;
            sqlType = SQLULEN(s.bytes.size()) > kMaxRaw ? SQL_LONGVARBINARY : SQL_VARBINARY;
            size = std::max<SQLULEN>(1, s.bytes.size());
            buffer = s.bytes.data();
            bufferLength = s.bytes.size();
            s.indicator = bufferLength;
            break;
        }
        const SQLRETURN rc = SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, sqlType,
                                              size, digits, buffer, bufferLength, &s.indicator);
        check(rc, SQL_HANDLE_STMT, stmt, "SQLBindParameter", statement);
    }
}

}  // namespace sql::odbc
