#pragma once
// The strip above the day's list: the station's boxes since it started, good and failed (the
// failed ones by error code, the whole text on hover, a click shows only that code's boxes), the boxes a minute of the last ten minutes,
// and each order item's produced quantity against its plan.
#include <QFrame>
#include <QTimer>
#include <map>

#include "station/ProgressoItem.h"
#include "station/ResumoTurno.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace station {

class BarraProgressoItem;
class GraficoPorMinuto;

class PainelTurno : public QFrame {
    Q_OBJECT
public:
    explicit PainelTurno(QWidget* parent = nullptr);

    // A box finished (codigo 0: good) now.
    void caixaConcluida(int codigo);
    // An order item's progress after a good box: one bar per item, in the order they came.
    void progresso(const ProgressoItem& p);
    // A new start of the station: the counts start again.
    void zerar();
    const ResumoTurno& resumo() const { return resumo_; }

signals:
    // The operator clicked an error code: the grid shows only its boxes (0: every box again).
    void filtrar(int codigo);

private:
    void mostrar();

    ResumoTurno resumo_;
    QLabel* boas_;
    QLabel* falhas_;
    QHBoxLayout* porCodigo_;
    std::map<int, QPushButton*> botoes_;  // one per error code seen, in code order
    int filtro_ = 0;
    GraficoPorMinuto* grafico_;
    QHBoxLayout* itens_;
    std::map<double, BarraProgressoItem*> barras_;
    QTimer minuto_;  // moves the bars on while no box comes
};

}  // namespace station
