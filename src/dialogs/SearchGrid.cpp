#include "dialogs/SearchGrid.h"

#include <QApplication>
#include <QHeaderView>

#include "dialogs/SearchResultModel.h"
#include "platform/Exceptions.h"

namespace dialogs {

SearchGrid::SearchGrid(SearchResultModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setObjectName("Grid");
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(10, 36, 106));  // 6956042 as BGR
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(p);
}

int SearchGrid::currentRow() const {
    const QModelIndex current = currentIndex();
    if (current.isValid()) return current.row();
    return model_->rowCount() > 0 ? 0 : -1;
}

void SearchGrid::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    int column = 0;
    while (column < model_->columnCount() && isColumnHidden(column)) ++column;
    setCurrentIndex(model_->index(row, column < model_->columnCount() ? column : 0));
}

void SearchGrid::keyboardSearch(const QString& search) {
    if (search.isEmpty()) return;
    const bool fresh = !lastKey_.isValid() || lastKey_.elapsed() > QApplication::keyboardInputInterval();
    typed_ = fresh ? search : typed_ + search;
    lastKey_.start();
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() && (isColumnHidden(column) || model_->binding(column) == SearchResultModel::kUnbound))
        ++column;
    const int bound = model_->binding(column);
    if (bound == SearchResultModel::kUnbound) return;
    const QString wanted = typed_;
    auto match = [&wanted](const QString& text) { return text.startsWith(wanted, Qt::CaseInsensitive); };
    platform::guarded([&] {
        // A new word looks past the current row first; more letters refine the current one.
        const int current = std::max(currentRow(), 0);
        int row = model_->locate(bound, match, fresh ? current + 1 : current);
        if (row < 0) row = model_->locate(bound, match, 0);
        if (row >= 0) setCurrentIndex(model_->index(row, column));
    });
}

void SearchGrid::fitColumns(int searchableColumns) {
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnHidden(c, model_->binding(c) == SearchResultModel::kUnbound);
    QHeaderView* header = horizontalHeader();
    if (searchableColumns > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    if (model_->checkColumn() != SearchResultModel::kUnbound)
        header->setSectionResizeMode(model_->checkColumn(), QHeaderView::ResizeToContents);
}

}  // namespace dialogs
