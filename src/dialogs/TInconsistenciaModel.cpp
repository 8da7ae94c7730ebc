/*
 * Presents a query's result as a read-only table with chosen columns and titles. recarregar
 * matches the wanted field names to result positions, and data uses those positions, so it must be
 * called whenever the query is opened or closed.
 */
#include "dialogs/TInconsistenciaModel.h"

#include "platform/DateFormat.h"
#include "sql/Query.h"

namespace dialogs {

TInconsistenciaModel::TInconsistenciaModel(const sql::Query& query, std::vector<Coluna> colunas,
                                           QObject* parent)
    : QAbstractTableModel(parent), query_(query), colunas_(std::move(colunas)) {
    recarregar();
}

// A field the result lacks gets -1 and shows as blank cells. Names match regardless of case, and
// if one occurs twice the later position wins. For a result of CHAVE, DATA, the wanted order DATA,
// CHAVE gives 1, 0.
void TInconsistenciaModel::recarregar() {
    beginResetModel();
    indices_.clear();
    for (const Coluna& c : colunas_) {
        int index = -1;
        for (int i = 0; i < query_.fieldCount(); ++i)
            if (query_.columns()[i].name.compare(c.campo, Qt::CaseInsensitive) == 0) index = i;
        indices_.push_back(index);
    }
    endResetModel();
}

int TInconsistenciaModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none.
    return parent.isValid() || !query_.isOpen() ? 0 : query_.recordCount();
}

int TInconsistenciaModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

QVariant TInconsistenciaModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    const int field = indices_[index.column()];
    if (field < 0) return {};
    const sql::Value& v = query_.result().rows[index.row()][field];
    // Dates go through the program's own format instead of the value's plain text form.
    if (v.type() == sql::DataType::DateTime)
        return platform::formatDateTime(QStringLiteral("c"), v.toDateTime());
    return v.toString();
}

QVariant TInconsistenciaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return colunas_[section].titulo;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

}  // namespace dialogs
