#pragma once
// The result grid of the search dialogs: whole-row selection, the focused row white on dark blue,
// read-only apart from a check box column, titles clickable for sorting.
#include <QElapsedTimer>
#include <QTableView>

namespace dialogs {

class SearchResultModel;

class SearchGrid : public QTableView {
    Q_OBJECT
public:
    explicit SearchGrid(SearchResultModel* model, QWidget* parent = nullptr);

    SearchResultModel* resultModel() const { return model_; }
    // The current row, -1 when the grid is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    // Hides the unbound columns; with more than three searchable columns each takes its best
    // width, otherwise they share the grid's width.
    void fitColumns(int searchableColumns);

    // Typing on the grid goes to the first row whose value in the current column starts with
    // what was typed, reading further rows of the result until one does.
    void keyboardSearch(const QString& search) override;

private:
    SearchResultModel* model_;
    QString typed_;
    QElapsedTimer lastKey_;
};

}  // namespace dialogs
