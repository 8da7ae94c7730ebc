/*
 * Keeps the statement as a list of lines in which the caller's SQL is a single element between the
 * wrapper's lines. The two markers split the wrapper's tail into a WHERE part and an ORDER BY
 * part, which can be replaced again and again in either order.
 */
#include "dialogs/SearchStatement.h"

#include <stdexcept>

#include "sql/SqlText.h"

namespace dialogs {

const QString SearchStatement::kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString SearchStatement::kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

namespace {
const QString kPlaceholder = QStringLiteral("/* Declaracao de pesquisa */");
}

SearchStatement::SearchStatement(const QString& wrapper, const QString& callerSql) {
    const QStringList wrapping = sql::sqlText(wrapper).split('\n');
    const qsizetype at = wrapping.indexOf(kPlaceholder);
    if (at < 0) throw std::logic_error("search wrapper without placeholder: " + wrapper.toStdString());
    lines_ = wrapping.mid(0, at);
    // The caller's text stays one element, so a marker-like line inside it is never taken.
    lines_.append(callerSql);
    ownLinesFrom_ = lines_.size();
    lines_.append(wrapping.mid(at + 1));
    // The positions are not kept: these calls only make a wrapper without its markers fail at
    // construction instead of at the first search.
    marker(kWhereMarker, ownLinesFrom_);
    marker(kOrderMarker, ownLinesFrom_);
}

qsizetype SearchStatement::marker(const QString& line, qsizetype from) const {
    const qsizetype at = lines_.indexOf(line, from);
    if (at < 0) throw std::logic_error("search statement without marker " + line.toStdString());
    return at;
}

void SearchStatement::setWhere(const QStringList& lines) {
    const qsizetype where = marker(kWhereMarker, ownLinesFrom_);
    const qsizetype order = marker(kOrderMarker, where + 1);
    lines_.remove(where + 1, order - where - 1);
    for (qsizetype i = 0; i < lines.size(); ++i) lines_.insert(where + 1 + i, lines.at(i));
}

void SearchStatement::setOrderBy(const QStringList& lines) {
    const qsizetype order = marker(kOrderMarker, marker(kWhereMarker, ownLinesFrom_) + 1);
    // Cuts everything behind the marker, so an empty list leaves the statement unsorted.
    lines_.resize(order + 1);
    lines_.append(lines);
}

QString quotedColumn(const QString& name) {
    QString inner = name;
    inner.replace('"', QStringLiteral("\"\""));
    return '"' + inner + '"';
}

}  // namespace dialogs
