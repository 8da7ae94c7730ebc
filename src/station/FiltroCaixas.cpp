/*
 * Narrows the box list to the rows whose message yields the chosen error code, filtering again
 * when that code changes.
 */
#include "station/FiltroCaixas.h"

#include "station/ErroCaixa.h"
#include "station/ListaCaixas.h"

namespace station {

FiltroCaixas::FiltroCaixas(ListaCaixas* lista, QObject* parent) : QSortFilterProxyModel(parent), lista_(lista) {
    setSourceModel(lista);
}

void FiltroCaixas::filtrarCodigo(int codigo) {
    if (codigo == codigo_) return;
    codigo_ = codigo;
    invalidateRowsFilter();
}

bool FiltroCaixas::filterAcceptsRow(int linha, const QModelIndex& pai) const {
    if (codigo_ == 0 || pai.isValid()) return true;
    // linha is a row of the source list, so it is read there without mapping.
    return CodigoDaMensagem(lista_->valor(linha, QStringLiteral("mensagem")).toString()) == codigo_;
}

}  // namespace station
