#pragma once
// The strip above the day's list: the station's boxes since it started, good and failed (the
// failed ones by error code, the whole text on hover), and the boxes a minute of the last ten
// minutes.
#include <QFrame>
#include <QTimer>

#include "station/ResumoTurno.h"

class QLabel;

namespace station {

class GraficoPorMinuto;

class PainelTurno : public QFrame {
    Q_OBJECT
public:
    explicit PainelTurno(QWidget* parent = nullptr);

    // A box finished (codigo 0: good) now.
    void caixaConcluida(int codigo);
    // A new start of the station: the counts start again.
    void zerar();
    const ResumoTurno& resumo() const { return resumo_; }

private:
    void mostrar();

    ResumoTurno resumo_;
    QLabel* boas_;
    QLabel* falhas_;
    QLabel* porCodigo_;
    GraficoPorMinuto* grafico_;
    QTimer minuto_;  // moves the bars on while no box comes
};

}  // namespace station
