/*
 * Selection and model signals all lead to mostrar, which reads the selected row's message afresh,
 * so no copy has to be kept in step.
 */
#include "station/DetalheCaixa.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "station/ListaCaixas.h"

namespace station {

DetalheCaixa::DetalheCaixa(QTableView* grade, QWidget* parent) : QLabel(parent), grade_(grade) {
    setObjectName(QStringLiteral("lblDetalheCaixa"));
    setWordWrap(true);
    // Keeps markup characters in a message literal.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The grid must already have its model: setting another later replaces the selection model
    // connected here.
    connect(grade_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DetalheCaixa::mostrar);
    connect(grade_->model(), &QAbstractItemModel::dataChanged, this, &DetalheCaixa::mostrar);
    connect(grade_->model(), &QAbstractItemModel::modelReset, this, &DetalheCaixa::mostrar);
    connect(grade_->model(), &QAbstractItemModel::layoutChanged, this, &DetalheCaixa::mostrar);
}

void DetalheCaixa::mostrar() {
    // Only fully selected rows count; with seven columns the message is column 6.
    const QModelIndexList linhas = grade_->selectionModel()->selectedRows(static_cast<int>(ListaCaixas::colunas().size()) - 1);
    setText(linhas.isEmpty() ? QString() : linhas.first().data().toString());
}

}  // namespace station
