#pragma once
// How the box, shelf, slaughter and validation steps load their statements and hand the
// record's values to them.
#include <QString>
#include <exception>
#include <vector>

#include "sql/Query.h"
#include "sql/SqlText.h"
#include "sql/Value.h"

namespace labels {

// A statement of the label job, kept as src/labels/sql/<nome>.sql.
inline QString textoSql(const char* nome) {
    return sql::sqlText(QStringLiteral(":/labels/%1.sql").arg(QLatin1String(nome)));
}

// A query on the named connection holding that statement and the given values.
inline sql::Query comandoSql(const QString& banco, const char* nome, const std::vector<sql::Param>& params = {}) {
    sql::Query q(banco);
    q.setSql(textoSql(nome));
    for (const auto& p : params) q.setParam(p.name, p.value);
    return q;
}

inline void executarSql(const QString& banco, const char* nome, const std::vector<sql::Param>& params = {}) {
    comandoSql(banco, nome, params).exec();
}

// A nullable field bound as a number (float), as a date or as a text; null stays null.
inline sql::Value comoNumero(const sql::Value& v) { return v.isNull() ? sql::Value() : sql::Value(v.toDouble()); }
inline sql::Value comoData(const sql::Value& v) { return v.isNull() ? sql::Value() : sql::Value(v.toDateTime()); }
inline sql::Value comoTexto(const sql::Value& v) { return v.isNull() ? sql::Value() : sql::Value(v.toString()); }

// Keys and measures where 0 means "none" are stored as null.
inline sql::Value nuloQuandoZero(double v) { return v == 0 ? sql::Value() : sql::Value(v); }
inline sql::Value nuloQuandoZero(const sql::Value& v) {
    return v.isNull() || v.toDouble() == 0 ? sql::Value() : sql::Value(v.toDouble());
}

// The text of an error as the operator and the cancellation reason see it.
inline QString textoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace labels
