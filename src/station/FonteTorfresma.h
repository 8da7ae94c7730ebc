#pragma once
// The boxes of a line whose conveyor controller connects to the station: the station listens on
// the line's port, the controller sends each box's reading string (or "ERRO1".."ERRO4" for its own
// faults) and gets the box's outcome back ("200: ...", "400: ...", "500: ...") on the connection
// the reading came on. The server and its connections live on the window's thread; each
// connection's messages queue for the reader thread with the connection's number.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "devices/TServerSocket.h"
#include "station/FilaControlador.h"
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
    // out from the window's thread, Windows-1252, on the connection the box's reading came on;
    // when that connection has closed it is logged and dropped. The answer of the last reading
    // is kept: the same reading sent again (the controller lost its answer) gets it again.
    void responder(ExecucaoLeitura& e, const Desfecho& desfecho) override;
    // The controller's words for how a box ended.
    static QString resposta(const Desfecho& desfecho);
    void DesconectarThread() override;
    void fecharDispositivos() override;

    devices::TServerSocket* ssServerAutomatizacao() const { return ssServerAutomatizacao_; }

    // Controller connections kept at once, and how long one may stay quiet.
    static constexpr int kMaxConexoes = 8;
    static constexpr int kOciosaMs = 10 * 60 * 1000;

private:
    FonteTorfresma() = default;
    // Reader thread: the queue has room again; the connections held back read on.
    void retomarEntradas(ExecucaoLeitura& t);
    // Reader thread: an answer for the connection numbered conexao (0: none), sent from the
    // window's thread.
    void enviar(ExecucaoLeitura& t, const QString& resposta, std::uint64_t conexao);

    QPointer<devices::TServerSocket> ssServerAutomatizacao_;
    QPointer<QObject> entradas_;  // the connections' EntradaControlador (window's thread)
    std::shared_ptr<FilaControlador> fila_ = std::make_shared<FilaControlador>();
    QString vControleValor;  // the last controller text taken (reader thread)
    std::uint64_t conexaoAtual_ = 0;  // the connection of the last message taken (reader thread)
    // Reader thread: the reading taken and not answered yet; the last reading answered and its answer.
    QString lida_, respondida_, resposta_;
};

}  // namespace station
