#pragma once
// The demo line of a conveyor controller or PLC, simulated in this process: the Aplipack
// controller the station connects to, the Torfresma controller that connects to the station, or
// the Asuan line's PLC behind the OPC client library. The demo plant's line and station are
// pointed at the simulator's free local port. With faults, one box in four fails in the way that
// kind of line fails.
#include <QStringList>
#include <memory>
#include <vector>

#include "DemoLinha.h"
#include "simulators/SimAplipack.h"
#include "simulators/SimCaixasDaLinha.h"

namespace simulators {
class SimPlc;
class SimTorfresma;
}  // namespace simulators

namespace esteira {

class DemoLinhaEsteira : public DemoLinha {
public:
    DemoLinhaEsteira(const QString& tipo, sql::Connection& conexao, bool falhas, QObject* parent = nullptr);
    ~DemoLinhaEsteira() override;

    void iniciar() override;
    void proximaCaixa() override;
    void repetirCaixa() override;
    QString descricao() const override;
    int respostasAoParErrado() const override;

protected:
    void ligarFalhas(const QStringList& modos, bool ligar) override;
    bool ficaLigado(const QString& modo) const override;

private:
    QString mensagem(const simulators::SimCaixa& caixa, int falha) const;
    void enviar(const QString& mensagem, qint64 preEtiqueta);
    void entregar();

    const QString tipo_;
    std::unique_ptr<simulators::SimAplipack> aplipack_;
    std::unique_ptr<simulators::SimTorfresma> torfresma_;
    std::unique_ptr<simulators::SimPlc> plc_;
    quint16 porta_ = 0;
    std::vector<simulators::SimCaixa> caixas_;
    size_t proxima_ = 0;
    int enviadas_ = 0;
    QStringList pendentes_;  // boxes waiting for the station to be connected
    QString ultima_;         // the last box's message, for a second reading
    qint64 ultimaPreEtiqueta_ = 0;
    int respostasAoOcioso_ = 0;  // what the station sent on Torfresma's idle connection
};

}  // namespace esteira
