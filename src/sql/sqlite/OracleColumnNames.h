#pragma once
// The names Oracle gives the columns of a query, from the statement as the program wrote it: the
// engine's own names would show its rewrites (?1, SYSDATE(), OCONCAT(...)).
#include <QStringList>

namespace sql::oracle {

// One entry per item of a plain SELECT's select list: for an expression without an alias, its
// text in upper case without blanks or comments (as Oracle heads it: ":A", "SYSDATE", "'A'||'B'");
// empty for an item whose name the engine already gives as Oracle does (an alias, a column).
// An empty list when the text is no plain SELECT or its list holds "*".
QStringList expressionHeadings(const QString& statement);

}  // namespace sql::oracle
