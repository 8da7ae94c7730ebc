#pragma once
// Drives an open station window as an operator would, for unattended runs and the demo: picks
// the line and the date, presses "Iniciar", watches the station's journal, feeds the demo's
// simulated line one box at a time, presses "Parar" after N boxes or S seconds, waits for the
// reader thread to end and prints the run's summary.
#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "DiarioDaExecucao.h"

namespace sql {
class Connection;
}

namespace esteira {

class DemoLinha;

struct OpcoesEstacao {
    int linha = -1;  // -1: leave the window's choice
    QDate data;      // null: leave the window's date
    bool iniciar = false;
    bool headless = false;
    int caixas = -1;      // stop after this many boxes; -1: no limit
    double segundos = -1;  // stop after this long; -1: no limit
    QString log;  // write the station log here at the end
    double segundosOcioso = 0;  // headless: keep waiting this long after the last box
    int releituraMs = 2500;  // demo with simulated faults: a box a fault swallowed is read again after this
};

// What the journal says of the boxes of a run.
class ExecucaoAutomatica : public QObject {
public:
    ExecucaoAutomatica(sql::Connection& conexao, OpcoesEstacao opcoes, DemoLinha* demo);
    // Prepares and starts the station window that is open now; false (with the reason on
    // stderr) when it cannot.
    bool comecar();
    // Headless runs: true once the run has ended and its summary was printed.
    bool concluida() const { return concluida_; }
    int codigoSaida() const { return codigo_; }
    // A service manager's stop (SIGTERM) or Ctrl+C: the operator's stop, then the run ends as
    // it ends at its limit, its summary printed.
    void pararPorSinal();

private:
    void acompanhar();
    void parar();
    ResumoCaixas lerDiario();
    int caixasSemEtiqueta();
    void concluir();
    void esperarOcioso();

    sql::Connection& conexao_;
    OpcoesEstacao opcoes_;
    DemoLinha* demo_;
    QTimer relogio_;
    QElapsedTimer decorrido_;
    DiarioDaExecucao diario_;
    double inicioDiario_ = 0;  // the journal's last row before this run
    ResumoCaixas resumo_;         // the journal as last read
    bool diarioIlegivel_ = false;  // told once until it reads again
    int caixasVistas_ = 0;
    int enviadoApos_ = -1;  // boxes seen when the demo's last box was sent
    qint64 msUltimaCaixa_ = 0;
    qint64 mudouEm_ = 0;
    qint64 enviadoEm_ = 0;  // when the demo last sent a box
    bool ocioso_ = false;   // the wait after the last box has begun
    bool parando_ = false;
    bool concluida_ = false;
    bool sinal_ = false;  // a stop signal ends this run, headless or not
    int codigo_ = 0;
};

}  // namespace esteira
