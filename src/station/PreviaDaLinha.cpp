/*
 * Keeps the label panel in step with the grid. A selection change, a click or a model reset each
 * lead to seguirSelecao, which finds the selected row's record in the list and either rebuilds
 * that box's label in the panel or puts the panel back on the last label printed. mostrada_ holds
 * the journal row last asked for, so a row already in preview is not built twice.
 */
#include "station/PreviaDaLinha.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QTableView>

#include "labels/ErroImpressao.h"
#include "labels/EtiquetasImpressas.h"
#include "station/ErroCaixa.h"
#include "station/EtiquetaDaCaixa.h"
#include "station/ListaCaixas.h"
#include "station/PainelEtiqueta.h"

namespace station {

QString TituloPrevia(const QString& numeroCaixa) {
    return QStringLiteral("Etiqueta da caixa ") + numeroCaixa + QStringLiteral(" (refeita do registro, não impressa)");
}

PreviaDaLinha::PreviaDaLinha(QTableView* grade, ListaCaixas* lista, PainelEtiqueta* painel)
    : QObject(painel), grade_(grade), lista_(lista), painel_(painel) {
    connect(grade_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PreviaDaLinha::seguirSelecao);
    // A click on the row already selected shows it again after the operator went back.
    connect(grade_, &QAbstractItemView::clicked, this, &PreviaDaLinha::seguirSelecao);
    // A reload drops the selection without a word.
    connect(grade_->model(), &QAbstractItemModel::modelReset, this, &PreviaDaLinha::seguirSelecao);
}

void PreviaDaLinha::seguirSelecao() {
    const QModelIndexList linhas = grade_->selectionModel()->selectedRows();
    QModelIndex indice = linhas.isEmpty() ? QModelIndex() : linhas.first();
    // Row numbers of a sorted or filtered proxy are not the list's own. An empty selection has a
    // null model, so the cast gives null and the index stays invalid.
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(indice.model())) indice = proxy->mapToSource(indice);
    const int linha = indice.isValid() ? indice.row() : -1;
    const sql::Value id = linha < 0 ? sql::Value() : lista_->valor(linha, QStringLiteral("id_producao_automatica"));
    const sql::Value numero = linha < 0 ? sql::Value() : lista_->valor(linha, QStringLiteral("numero_caixa"));
    // An id and a number are not enough: the message must also carry code 0.
    const bool temEtiqueta = !id.isNull() && !numero.isNull() &&
                             CodigoDaMensagem(lista_->valor(linha, QStringLiteral("mensagem")).toString()) == 0;
    if (!temEtiqueta) {
        if (mostrada_) painel_->voltarUltimaImpressa();
        mostrada_.reset();
        return;
    }
    // The list's refresh after each box keeps the selection: the same box is not built again.
    if (mostrada_ == id.toDouble() && painel_->emPrevia()) return;
    // Set before the build, so a label that fails to build also counts as shown and the next row
    // without a label clears it.
    mostrada_ = id.toDouble();
    const QString titulo = TituloPrevia(numero.toString());
    try {
        const labels::EtiquetaComposta etiqueta = ComporEtiquetaDaCaixa(id.toDouble());
        painel_->mostrarPrevia(titulo, etiqueta.texto, labels::PontosPorMm(etiqueta.resolucao));
    } catch (const labels::ErroImpressao& e) {
        painel_->mostrarFalhaPrevia(titulo, e.mensagem());
    } catch (const std::exception& e) {
        painel_->mostrarFalhaPrevia(titulo, labels::textoDoErro(e));
    }
}

}  // namespace station
