#pragma once
// Shows in the label panel the label of the box the operator selects in the day's list, rebuilt
// from its record without printing; a row without a box of its own (a failed box) puts the panel
// back on the last label printed.
#include <QObject>
#include <QString>
#include <optional>

class QTableView;

namespace station {

class ListaCaixas;
class PainelEtiqueta;

class PreviaDaLinha : public QObject {
    Q_OBJECT
public:
    // grade shows lista, directly or through a proxy; the panel owns this.
    PreviaDaLinha(QTableView* grade, ListaCaixas* lista, PainelEtiqueta* painel);

private:
    void seguirSelecao();

    QTableView* grade_;
    ListaCaixas* lista_;
    PainelEtiqueta* painel_;
    std::optional<double> mostrada_;  // the journal row whose label the panel shows
};

// The panel's title for a box's rebuilt label.
QString TituloPrevia(const QString& numeroCaixa);

}  // namespace station
