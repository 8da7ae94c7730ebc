#pragma once
// The program's Oracle text as an ODBC driver takes it: named parameters become "?" markers,
// "::" becomes ":", and a single statement loses its trailing ";". Literals, quoted names and
// comments are left as written.
#include <QSet>
#include <QString>
#include <QStringList>

namespace sql::odbc {

struct OdbcText {
    QString sql;
    QStringList markers;  // the parameter name behind each "?", in order, as written
    QSet<QString> quoted;  // names written in double quotes, without the quotes
};

OdbcText toOdbcText(const QString& statement);

}  // namespace sql::odbc
