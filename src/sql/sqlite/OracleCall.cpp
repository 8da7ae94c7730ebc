#include "sql/sqlite/OracleCall.h"

#include <QDateTime>

#include "platform/DateTime.h"
#include "sql/Error.h"
#include "sql/sqlite/OracleDateFormat.h"

namespace sql::oracle::functions {

[[noreturn]] void invalidNumber() { throw Error(QStringLiteral("ORA-01722: invalid number")); }
[[noreturn]] void outOfRange(const char* argument) {
    throw Error(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(QLatin1String(argument)));
}

platform::Decimal Call::decimal(int i) const {
    switch (type(i)) {
    case SQLITE_INTEGER: return platform::Decimal::fromInt(sqlite3_value_int64(argv_[i]));
    case SQLITE_FLOAT: return platform::Decimal::fromDouble(sqlite3_value_double(argv_[i]));
    case SQLITE_TEXT: {
        auto d = platform::Decimal::fromText(rawText(i), decimalChar());
        if (!d) invalidNumber();
        return *d;
    }
    default: invalidNumber();
    }
}

QString Call::text(int i) const {
    if (isDate(i) && isNumber(i)) return formatDate(sqlite3_value_double(argv_[i]), defaultDateFormat());
    switch (type(i)) {
    case SQLITE_NULL: return {};
    case SQLITE_TEXT: return rawText(i);
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char*>(sqlite3_value_blob(argv_[i])),
                           sqlite3_value_bytes(argv_[i]));
        return QString::fromLatin1(b.toHex().toUpper());
    }
    default: return plainText(decimal(i), decimalChar());
    }
}

double Call::date(int i) const {
    if (isNumber(i)) return sqlite3_value_double(argv_[i]);
    const QString t = text(i);
    if (auto d = platform::Decimal::fromText(t, decimalChar())) return d->toDouble();
    return parseDate(t, defaultDateFormat(), platform::DateTime(sysdate()).date());
}

double Call::sysdate() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // SYSDATE is a DATE: whole seconds.
    return platform::DateTime::fromCalendar(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                            t.second())
               .days() +
           state_->clockOffsetDays;
}

void Call::resultText(const QString& s) {
    if (s.isEmpty()) return resultNull();
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text64(ctx_, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Call::resultNumber(const platform::Decimal& d, bool asInteger) {
    if (asInteger) {
        if (auto i = d.toInt()) return resultInt(*i);
    }
    resultReal(d.toDouble());
}

void Call::resultValue(const Value& v) {
    switch (v.type()) {
    case DataType::Null: return resultNull();
    case DataType::Integer: return resultInt(v.toInt());
    case DataType::Float: return resultReal(v.toDouble());
    case DataType::Text: return resultText(v.toString());
    case DataType::DateTime: return resultReal(v.toDateTime().days());
    case DataType::Boolean: return resultInt(v.toBool() ? 1 : 0);
    case DataType::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_result_blob64(ctx_, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                              SQLITE_TRANSIENT);
        return;
    }
    }
}

int compareNumbers(const Call& c, int a, int b) {
    if (c.type(a) == SQLITE_INTEGER && c.type(b) == SQLITE_INTEGER) {
        const auto x = c.decimal(a).toInt().value_or(0), y = c.decimal(b).toInt().value_or(0);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = c.decimal(a).toDouble(), y = c.decimal(b).toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace sql::oracle::functions
