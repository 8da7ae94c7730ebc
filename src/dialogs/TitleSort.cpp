#include "dialogs/TitleSort.h"

#include "dialogs/SearchStatement.h"

namespace dialogs {

QString statementSortedBy(const QString& statement, const QString& column) {
    // Case-insensitive search keeps the positions of the original text (no case mapping that
    // changes its length).
    QString rest = statement;
    QString order;
    if (const qsizetype at = rest.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive); at >= 0) {
        order = rest.mid(at + 8);
        rest.truncate(at);
    }
    QString head = rest;
    QString condition;
    const qsizetype where = rest.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    if (where >= 0) {
        head = rest.left(where);
        condition = rest.mid(where + 5);
    }

    const QString quoted = quotedColumn(column);
    QString sorted = head;
    if (where >= 0) sorted += " where " + condition;
    if (order.trimmed() != quoted) {
        const bool ascending = statement.contains(quoted + QLatin1String(" ASC /* ORDER ASC */"));
        sorted += " order by " + quoted +
                  (ascending ? QLatin1String(" DESC /* ORDER DESC */") : QLatin1String(" ASC /* ORDER ASC */"));
    }
    return sorted;
}

}  // namespace dialogs
