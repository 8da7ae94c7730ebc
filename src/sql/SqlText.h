#pragma once
#include <QString>

namespace sql {
// A statement kept as a data file (a Qt resource such as ":/database/nome_empresa.sql").
// Throws sql::Error when the resource is missing, so a packaging fault is never a silent no-op.
QString sqlText(const QString& resourcePath);
}  // namespace sql
