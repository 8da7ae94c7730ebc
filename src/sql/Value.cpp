#include "sql/Value.h"

#include <cmath>

#include "sql/Error.h"

namespace sql {

const char* dataTypeName(DataType t) {
    switch (t) {
    case DataType::Null: return "null";
    case DataType::Integer: return "integer";
    case DataType::Float: return "float";
    case DataType::Text: return "text";
    case DataType::DateTime: return "datetime";
    case DataType::Boolean: return "boolean";
    case DataType::Blob: return "blob";
    }
    return "?";
}

DataType Value::type() const {
    switch (v_.index()) {
    case 0: return DataType::Null;
    case 1: return DataType::Integer;
    case 2: return DataType::Float;
    case 3: return DataType::Text;
    case 4: return DataType::DateTime;
    case 5: return DataType::Boolean;
    default: return DataType::Blob;
    }
}

namespace {
double textToDouble(const QString& s) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) d = QString(t).replace(',', '.').toDouble(&ok);
    if (!ok) throw Error(QString("'%1' is not a valid floating point value").arg(s));
    return d;
}
}  // namespace

double Value::toDouble() const {
    switch (type()) {
    case DataType::Null: return 0.0;
    case DataType::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case DataType::Float: return std::get<double>(v_);
    case DataType::Text: return textToDouble(std::get<QString>(v_));
    case DataType::DateTime: return std::get<platform::DateTime>(v_).days();
    case DataType::Boolean: return std::get<bool>(v_) ? 1.0 : 0.0;
    case DataType::Blob: break;
    }
    throw Error("Invalid variant type conversion (blob to number)");
}

std::int64_t Value::toInt() const {
    switch (type()) {
    case DataType::Integer: return std::get<std::int64_t>(v_);
    case DataType::Text: {
        bool ok = false;
        const qlonglong i = std::get<QString>(v_).trimmed().toLongLong(&ok);
        if (ok) return i;
        return static_cast<std::int64_t>(std::llround(toDouble()));
    }
    default: {
        const double d = toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            throw Error(QString("%1 is out of the integer range").arg(d));
        // A number turned into an integer rounds half to even (2.5 -> 2, 3.5 -> 4).
        return static_cast<std::int64_t>(std::nearbyint(d));
    }
    }
}

bool Value::toBool() const {
    if (type() == DataType::Boolean) return std::get<bool>(v_);
    if (type() == DataType::Text) {
        const QString t = std::get<QString>(v_).trimmed().toLower();
        if (t == "true") return true;
        if (t == "false" || t.isEmpty()) return false;
    }
    return toDouble() != 0.0;
}

QString numberToText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'g', 15);
    return s;
}

QString Value::toString() const {
    switch (type()) {
    case DataType::Null: return {};
    case DataType::Integer: return QString::number(std::get<std::int64_t>(v_));
    case DataType::Float: return numberToText(std::get<double>(v_));
    case DataType::Text: return std::get<QString>(v_);
    case DataType::DateTime: {
        // Wall-clock parts: a local-time conversion would look at the zone file on every call.
        const auto [d, t] = std::get<platform::DateTime>(v_).dateAndTime();
        return d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    }
    case DataType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case DataType::Blob: return QString::fromLatin1(std::get<QByteArray>(v_));
    }
    return {};
}

platform::DateTime Value::toDateTime() const {
    switch (type()) {
    case DataType::DateTime: return std::get<platform::DateTime>(v_);
    case DataType::Text: {
        const QString t = std::get<QString>(v_).trimmed();
        if (t.isEmpty()) return {};
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                              "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, f);
            if (dt.isValid()) return platform::DateTime::fromQDateTime(dt);
        }
        throw Error(QString("'%1' is not a valid date").arg(t));
    }
    default: return platform::DateTime(toDouble());
    }
}

QByteArray Value::toBlob() const {
    switch (type()) {
    case DataType::Null: return {};
    case DataType::Blob: return std::get<QByteArray>(v_);
    case DataType::Text: return std::get<QString>(v_).toUtf8();
    default: throw Error("Invalid variant type conversion (to blob)");
    }
}

}  // namespace sql
