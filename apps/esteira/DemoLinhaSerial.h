#pragma once
// The devices of the demo plant's serial line, simulated in this process: the bar-code reader on
// COM2 and the scale on COM3 (pseudo-terminals in a private serial-port folder) and a network
// label printer. The reader sends one box when asked; the scale keeps showing that box's weight.
// With faults, some boxes are made to fail in several ways so the operator's list shows colours.
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

#include "DemoLinha.h"
#include "simulators/SimLinePty.h"
#include "simulators/SimScaleFrames.h"

namespace sql {
class Connection;
}

namespace esteira {

class DemoLinhaSerial : public DemoLinha {
public:
    DemoLinhaSerial(sql::Connection& conexao, bool falhas, QObject* parent = nullptr);
    ~DemoLinhaSerial() override;

    void iniciar() override;
    // The reader reads the next box; the scale shows its weight.
    void proximaCaixa() override;
    void repetirCaixa() override;
    QString descricao() const override;

protected:
    void ligarFalhas(const QStringList& modos, bool ligar) override;

private:
    struct Caixa {
        qint64 preEtiqueta = 0;
        qint64 produto = 0;
        double peso = 0;  // kg
    };
    void carregarCaixas();
    void enviarQuadro();
    void ler(const QByteArray& codigo, qint64 preEtiqueta);

    QTemporaryDir portas_;
    std::unique_ptr<simulators::SimLinePty> leitor_;
    std::unique_ptr<simulators::SimLinePty> balanca_;
    simulators::SimScaleFormat formato_;
    QTimer quadros_;
    std::vector<Caixa> caixas_;
    size_t proxima_ = 0;
    int enviadas_ = 0;
    double pesoAtual_ = 0;
    qint64 ultimaPreEtiqueta_ = 0;
    // The last box sent, for a second reading.
    QByteArray ultimoCodigo_;
    qint64 ultimaLida_ = 0;
    double ultimoPeso_ = 0;
    // The scale's and the reader's fault modes, while on.
    bool quadrosDanificados_ = false;
    bool balancaMuda_ = false;
    bool quadrosCortados_ = false;  // every frame goes out half, without its end
    bool leituraDupla_ = false;
    quint32 quadrosDanificadosEnviados_ = 0;
};

}  // namespace esteira
