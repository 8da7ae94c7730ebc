#pragma once
// A caller's SELECT wrapped in a statement of the search dialog's own. The caller's text is never
// edited: searches and sorting replace only the lines after the two marker comments.
#include <QString>
#include <QStringList>

namespace dialogs {

class SearchStatement {
public:
    static const QString kWhereMarker;  // "/* Clausula WHERE */"
    static const QString kOrderMarker;  // "/* Clausula ORDER BY */"

    SearchStatement() = default;
    // wrapper: resource with the wrapping lines; its placeholder line takes the caller's statement.
    SearchStatement(const QString& wrapper, const QString& callerSql);

    // The lines between the two markers (the WHERE marker stays in place).
    void setWhere(const QStringList& lines);
    // The lines after the ORDER BY marker.
    void setOrderBy(const QStringList& lines);

    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join('\n'); }

private:
    qsizetype marker(const QString& line, qsizetype from) const;

    QStringList lines_;
    qsizetype ownLinesFrom_ = 0;  // markers are looked for after the caller's text only
};

// A column name as a quoted identifier; a double quote inside it is doubled.
QString quotedColumn(const QString& name);

}  // namespace dialogs
