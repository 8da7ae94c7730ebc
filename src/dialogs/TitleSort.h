#pragma once
#include <QString>

namespace dialogs {

// The classic search's title-click sorting: the statement split at its first "where" and first
// "order by" (any letter case), put back together with an ORDER BY on the quoted column that
// turns to descending when the statement was already ascending on that column.
QString statementSortedBy(const QString& statement, const QString& column);

}  // namespace dialogs
