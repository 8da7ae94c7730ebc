#pragma once
// The rows of a search shown in a grid. Each grid column shows one result column or nothing; one
// grid column may be a check box whose marks start from the bound result column (SEL) and are
// kept here only, never written to the database. Rows come from a cursor in batches as the grid
// asks for them (canFetchMore/fetchMore), so a search over millions of rows shows its first rows
// at once and holds only what the operator has scrolled to.
#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "sql/Cursor.h"
#include "sql/Driver.h"

namespace dialogs {

class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kUnbound = -1;

    explicit SearchResultModel(QObject* parent = nullptr);

    // Grid column i shows result column bindings[i] (kUnbound: nothing). Clears the rows.
    void setBindings(std::vector<int> bindings);
    int binding(int gridColumn) const;
    void setCheckColumn(int gridColumn);  // kUnbound: none
    int checkColumn() const { return checkColumn_; }
    // Rows whose value in resultColumn is not 1 are painted red (kUnbound: none).
    void setActiveColumn(int resultColumn);

    static constexpr int kBatch = 256;  // rows read from the cursor at a time

    // Rows read from the cursor as they are needed; the first batch at once. Throws sql::Error.
    void setCursor(std::unique_ptr<sql::Cursor> cursor);
    // Rows held in memory already.
    void setResult(const sql::ResultSet& result);
    void clear();
    // The columns and the rows read so far.
    const sql::ResultSet& result() const { return result_; }
    const std::vector<sql::Column>& columns() const { return result_.columns; }
    QString text(int row, int resultColumn) const;  // throws std::out_of_range

    // True once every row of the result has been read.
    bool allFetched() const { return !cursor_; }
    // Reads further batches until at least rows rows are held or the result ends; false when it
    // has fewer.
    bool fetchUntil(int rows);
    void fetchAll();
    // The first row from `from` on whose resultColumn satisfies match, reading further batches
    // until one does or the result ends; -1 when none does.
    int locate(int resultColumn, const std::function<bool(const QString&)>& match, int from = 0);

    bool isMarked(int row) const { return marks_.at(static_cast<size_t>(row)); }
    void setMarked(int row, bool marked);
    // Marks every row of the result (1), clears them (0) or inverts them (-1); rows not read yet
    // get the same treatment when they arrive.
    void markAll(int how);
    // Every marked row of the result in order; reads the rest only when an unread row may be
    // marked.
    std::vector<int> markedRows();
    bool isActive(int row) const;

    // Numbers are right-aligned unless set otherwise; texts and dates left, the check box centred.
    void setNumberAlignment(Qt::Alignment alignment) { numberAlignment_ = alignment; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    // What marks rows not read yet get: their SEL value, all set, all clear, SEL inverted.
    enum class Unread { FromSel, All, None, NotSel };

    void fetchBatch();
    bool initialMark(const std::vector<sql::Value>& row) const;

    std::vector<int> bindings_;
    int checkColumn_ = kUnbound;
    int activeColumn_ = kUnbound;
    sql::ResultSet result_;
    std::vector<bool> marks_;
    std::unique_ptr<sql::Cursor> cursor_;  // null once every row is read
    Unread unread_ = Unread::FromSel;
    Qt::Alignment numberAlignment_ = Qt::AlignRight | Qt::AlignVCenter;
};

// 1 as a number or as the text "1"; anything else (null included) is not.
bool isOne(const sql::Value& value);

}  // namespace dialogs
