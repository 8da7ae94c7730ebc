#pragma once
// The boxes of a line without a conveyor controller: a serial bar-code reader reads the box's
// pre-label, then the line's scale (serial or networked) weighs it for exactly the line's
// weighing time. Its devices are made on the window's thread as children of the window and
// deliver their texts to the window's mailboxes; the reader thread only reads the mailboxes.
#include <QObject>
#include <QPointer>
#include <map>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "devices/TBalanca.h"
#include "devices/TClientSocket.h"
#include "devices/TComDataPacket.h"
#include "devices/TComPort.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "station/FonteLeitura.h"
#include "station/SaudeDispositivos.h"

namespace station {

// The reading of a reader code that is not 25 characters long.
inline const QString kLeituraZerada = QStringLiteral("00000000000000000000000000000g");

class FonteLeitorSerial : public FonteLeitura {
public:
    // Window's thread: makes the devices and brings them up from the station's default scale
    // (the device set-up of a serial station). Throws platform::SilentAbort after telling the
    // operator when the station has no scale.
    static std::unique_ptr<FonteLeitorSerial> configurar(ExecucaoLeitura& e, QObject* dono);
    ~FonteLeitorSerial() override;

    Leitura GetValue(ExecucaoLeitura& e, std::stop_token parar, const std::function<void()>& sincronizar) override;
    void DesconectarThread() override;
    void fecharDispositivos() override;

    const devices::TParametrizacaoPeriferico& parametroPeriferico() const { return parametroPeriferico_; }
    const devices::TBalanca& balanca() const { return objBalanca_; }
    // The devices made for the station (tests look at them).
    devices::TComPort* ComPortLeitor() const { return ComPortLeitor_; }
    devices::TComPort* ComPortBalanca() const { return ComPortBalanca_; }
    devices::TClientSocket* ssClientBalanca() const { return ssClientBalanca_; }
    devices::TComDataPacket* DataPacketBalanca() const { return DataPacketBalanca_; }
    int quantidadeBalancas() const { return static_cast<int>(FListaDeBalanca_.size()); }

private:
    FonteLeitorSerial() = default;
    void CriaListaBalanca(ExecucaoLeitura& e, int empresa, const QString& estacao, QObject* dono);
    QObject* BalancaDaLista(int indice) const;
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca(ExecucaoLeitura& e);
    // The next box's code from the reader; nothing when the thread is asked to end first.
    std::optional<QString> proximoCodigo(ExecucaoLeitura& e, std::stop_token parar);
    // The weight decoded in the window, empty for none; nothing when a stop cut the window short.
    std::optional<QString> pesar(std::stop_token parar);
    void limparPortas();
    // The health strip hears of a device only when its state changes.
    void informar(ExecucaoLeitura& e, Dispositivo d, EstadoDispositivo estado, const QString& detalhe = {});

    QPointer<devices::TComPort> ComPortLeitor_;
    QPointer<devices::TComDataPacket> DataPacketLeitor_;
    QPointer<devices::TComPort> ComPortBalanca_;
    QPointer<devices::TComDataPacket> DataPacketBalanca_;
    QPointer<devices::TClientSocket> ssClientBalanca_;
    std::vector<QPointer<QObject>> FListaDeBalanca_;
    devices::TParametrizacaoPeriferico parametroPeriferico_;
    devices::TBalanca objBalanca_;  // reader thread only, once set up
    std::atomic<bool> pesagemAtiva_{false};
    int vLimite_ = 0;  // weighing window, ms
    QString codigoAnterior_;  // the code of the previous box (reader thread only)
    sql::Value indiceBalanca_;
    CaixasCorreio* correio_ = nullptr;
    std::map<Dispositivo, EstadoDispositivo> informados_;  // reader thread only
};

}  // namespace station
