#pragma once
// The rows of a search shown in a grid. Each grid column shows one result column or nothing; one
// grid column may be a check box whose marks start from the bound result column (SEL) and are
// kept here only, never written to the database.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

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

    void setResult(const sql::ResultSet& result);
    void clear();
    const sql::ResultSet& result() const { return result_; }
    QString text(int row, int resultColumn) const;  // throws std::out_of_range

    bool isMarked(int row) const { return marks_.at(static_cast<size_t>(row)); }
    void setMarked(int row, bool marked);
    bool isActive(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<int> bindings_;
    int checkColumn_ = kUnbound;
    int activeColumn_ = kUnbound;
    sql::ResultSet result_;
    std::vector<bool> marks_;
};

// 1 as a number or as the text "1"; anything else (null included) is not.
bool isOne(const sql::Value& value);

}  // namespace dialogs
