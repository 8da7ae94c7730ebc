#include "station/DetalheCaixa.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "station/ListaCaixas.h"

namespace station {

DetalheCaixa::DetalheCaixa(QTableView* grade, ListaCaixas* lista, QWidget* parent)
    : QLabel(parent), grade_(grade), lista_(lista) {
    setObjectName(QStringLiteral("lblDetalheCaixa"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(grade_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DetalheCaixa::mostrar);
    connect(lista_, &QAbstractItemModel::dataChanged, this, &DetalheCaixa::mostrar);
    connect(lista_, &QAbstractItemModel::modelReset, this, &DetalheCaixa::mostrar);
}

void DetalheCaixa::mostrar() {
    const QModelIndexList linhas = grade_->selectionModel()->selectedRows();
    setText(linhas.isEmpty() ? QString() : lista_->valor(linhas.first().row(), QStringLiteral("mensagem")).toString());
}

}  // namespace station
