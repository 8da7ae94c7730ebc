#pragma once
// The boxes of a line whose conveyor controller connects to the station: the station listens on
// the line's port, the controller sends each box's reading string (or "ERRO1".."ERRO4" for its own
// faults) and gets the box's outcome back ("200: ...", "400: ...", "500: ..."). The server lives on
// the window's thread; messages queue in the window's mailbox, answers are written there too.
#include <QObject>
#include <QPointer>
#include <memory>

#include "devices/TServerSocket.h"
#include "station/FonteLeitura.h"

namespace station {

class FonteTorfresma : public FonteLeitura {
public:
    // Window's thread: listens on porta. With host set, only a controller at that address is
    // served. A port that cannot be opened is reported to the operator.
    static std::unique_ptr<FonteTorfresma> configurar(ExecucaoLeitura& e, QObject* dono, const QString& host, int porta);
    ~FonteTorfresma() override;

    Leitura GetValue(ExecucaoLeitura& e, std::stop_token parar, const std::function<void()>& sincronizar) override;
    bool lembraLeituraAnterior() const override { return true; }
    // Reader thread: "200: Transação OK" for a recorded box, "400: " and the error's text for a
    // failed one, "500: " and the error's text with its message for a general error. It goes
    // out from the window's thread, Windows-1252, to the first controller still connected; with
    // none connected it is logged and dropped.
    void responder(ExecucaoLeitura& e, const Desfecho& desfecho) override;
    // The controller's words for how a box ended.
    static QString resposta(const Desfecho& desfecho);
    void DesconectarThread() override;
    void fecharDispositivos() override;

    devices::TServerSocket* ssServerAutomatizacao() const { return ssServerAutomatizacao_; }

private:
    FonteTorfresma() = default;

    QPointer<devices::TServerSocket> ssServerAutomatizacao_;
    CaixasCorreio* correio_ = nullptr;
    QString vControleValor;  // the last controller text taken (reader thread)
};

}  // namespace station
