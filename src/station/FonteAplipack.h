#pragma once
// The boxes of a line whose conveyor controller reads and weighs them: the station is a TCP
// client of the controller, which sends one message per box (the pre-label's 7-character code,
// the product, the piece count and the weight in kilograms), or "NO LEIDO" for a box it could
// not read. The socket lives on the window's thread; each connection's messages queue for the
// reader thread.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "devices/TClientSocket.h"
#include "station/FilaControlador.h"
#include "station/FonteLeitura.h"

namespace station {

class FonteAplipack : public FonteLeitura {
public:
    // Window's thread: connects to the controller at host:porta. A controller that cannot be
    // reached is reported to the operator; the station keeps trying to reconnect.
    static std::unique_ptr<FonteAplipack> configurar(ExecucaoLeitura& e, QObject* dono, const QString& host, int porta);
    ~FonteAplipack() override;

    Leitura GetValue(ExecucaoLeitura& e, std::stop_token parar, const std::function<void()>& sincronizar) override;
    QString textoAguardando() const override {
        return QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }
    QString textoSincronizar() const override { return QStringLiteral("Executando Processo..."); }
    void DesconectarThread() override;
    void fecharDispositivos() override;

    devices::TClientSocket* ssClientAutomatizacao() const { return ssClientAutomatizacao_; }
    // Time between attempts to reach a controller that dropped the connection.
    static constexpr int kReconexaoMs = 1000;

private:
    FonteAplipack() = default;
    // Reader thread: the queue has room again; the connection held back reads on.
    void retomarEntradas(ExecucaoLeitura& t);

    QPointer<devices::TClientSocket> ssClientAutomatizacao_;
    QPointer<QTimer> reconexao_;
    QPointer<QObject> entradas_;  // the connections' EntradaControlador (window's thread)
    std::shared_ptr<FilaControlador> fila_ = std::make_shared<FilaControlador>();
    QString vControleValor;  // the last controller text taken (reader thread)
};

}  // namespace station
