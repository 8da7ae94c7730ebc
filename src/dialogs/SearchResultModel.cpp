#include "dialogs/SearchResultModel.h"

#include <QColor>
#include <stdexcept>

namespace dialogs {

bool isOne(const sql::Value& value) {
    switch (value.type()) {
    case sql::DataType::Integer:
    case sql::DataType::Float:
    case sql::DataType::Boolean:
        return value.toDouble() == 1.0;
    case sql::DataType::Text:
        return value.toString().trimmed() == QLatin1String("1");
    default:
        return false;
    }
}

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultModel::setBindings(std::vector<int> bindings) {
    beginResetModel();
    bindings_ = std::move(bindings);
    result_ = {};
    marks_.clear();
    endResetModel();
}

int SearchResultModel::binding(int gridColumn) const {
    if (gridColumn < 0 || gridColumn >= static_cast<int>(bindings_.size())) return kUnbound;
    const int bound = bindings_[static_cast<size_t>(gridColumn)];
    return bound < static_cast<int>(result_.columns.size()) ? bound : kUnbound;
}

void SearchResultModel::setCheckColumn(int gridColumn) {
    beginResetModel();
    checkColumn_ = gridColumn;
    endResetModel();
}

void SearchResultModel::setActiveColumn(int resultColumn) {
    beginResetModel();
    activeColumn_ = resultColumn;
    endResetModel();
}

void SearchResultModel::setResult(const sql::ResultSet& result) {
    beginResetModel();
    result_ = result;
    marks_.assign(result_.rows.size(), false);
    const int sel = binding(checkColumn_);
    if (sel != kUnbound)
        for (size_t r = 0; r < result_.rows.size(); ++r) marks_[r] = isOne(result_.rows[r][static_cast<size_t>(sel)]);
    endResetModel();
}

void SearchResultModel::clear() {
    beginResetModel();
    result_ = {};
    marks_.clear();
    endResetModel();
}

QString SearchResultModel::text(int row, int resultColumn) const {
    if (row < 0 || row >= rowCount() || resultColumn < 0 || resultColumn >= static_cast<int>(result_.columns.size()))
        throw std::out_of_range(QString("Coluna %1 da linha %2 inexistente no resultado da pesquisa.")
                                    .arg(resultColumn + 1)
                                    .arg(row + 1)
                                    .toStdString());
    return result_.rows[static_cast<size_t>(row)][static_cast<size_t>(resultColumn)].toString();
}

void SearchResultModel::setMarked(int row, bool marked) {
    marks_.at(static_cast<size_t>(row)) = marked;
    if (checkColumn_ != kUnbound) {
        const QModelIndex cell = index(row, checkColumn_);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
    }
}

bool SearchResultModel::isActive(int row) const {
    if (activeColumn_ == kUnbound || activeColumn_ >= static_cast<int>(result_.columns.size())) return true;
    return isOne(result_.rows.at(static_cast<size_t>(row))[static_cast<size_t>(activeColumn_)]);
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(result_.rows.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(bindings_.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole) return isActive(row) ? QColor(Qt::black) : QColor(Qt::red);
    if (index.column() == checkColumn_) {
        if (role == Qt::CheckStateRole) return isMarked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const int bound = binding(index.column());
    if (bound == kUnbound || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return text(row, bound);
}

bool SearchResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole) return false;
    setMarked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (section == checkColumn_) return QString();
    const int bound = binding(section);
    return bound == kUnbound ? QString() : result_.columns[static_cast<size_t>(bound)].name;
}

Qt::ItemFlags SearchResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace dialogs
