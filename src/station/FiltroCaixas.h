#pragma once
// What the grid shows of the day's list: every row, or only the boxes of one error code (the
// operator clicked it in the shift strip).
#include <QSortFilterProxyModel>

namespace station {

class ListaCaixas;

class FiltroCaixas : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroCaixas(ListaCaixas* lista, QObject* parent = nullptr);

    // 0 shows every row.
    void filtrarCodigo(int codigo);
    int codigo() const { return codigo_; }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    ListaCaixas* lista_;
    int codigo_ = 0;
};

}  // namespace station
