#pragma once
// A nullable tagged value as the data layer passes it around: null, integer, float, text,
// date-time, boolean or blob. Reading a null as a number gives 0 and as a text gives "".
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

#include "platform/DateTime.h"

namespace sql {

enum class DataType { Null, Integer, Float, Text, DateTime, Boolean, Blob };

const char* dataTypeName(DataType t);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(platform::DateTime v) : v_(v) {}
    Value(const QByteArray& v) : v_(v) {}

    DataType type() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }

    // Conversions follow the plant's rules: null is 0 or "", a text that is not a number raises.
    double toDouble() const;
    std::int64_t toInt() const;
    bool toBool() const;
    QString toString() const;  // numbers without a trailing ".0", dates as "dd/mm/yyyy hh:mm:ss"
    platform::DateTime toDateTime() const;
    QByteArray toBlob() const;

    bool operator==(const Value& o) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, QString, platform::DateTime, bool, QByteArray> v_;
};

// Oracle's plain text form of a number: integers without decimals, others with the shortest
// exact digits and "." as separator.
QString numberToText(double v);

}  // namespace sql
