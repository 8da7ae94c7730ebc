#pragma once
// What the reader thread sees of its station window: copies of the window's current rows taken
// when the process starts (the line and the date cannot change while it runs), the device
// mailboxes the window's device events fill, and the window's services. Built by the window on
// the main thread; the services are safe to call from the reader thread.
#include <QString>
#include <atomic>
#include <functional>

#include "platform/Mailbox.h"
#include "platform/MessageQueue.h"
#include "station/ProgressoItem.h"
#include "station/RegistroConsulta.h"
#include "station/SaudeDispositivos.h"

namespace station {

// The device text fields of the window: each device event stores the latest text, the reader
// thread takes it. The bar-code reader and a conveyor controller send one message per box, so
// their messages queue up.
struct CaixasCorreio {
    platform::MessageQueue vRetornoComPortLeitor;  // bar-code reader codes, trimmed, in the order read
    platform::Mailbox vRetornoComPortBalanca;  // serial scale packet, trimmed
    platform::Mailbox vRetornossClientBalanca;  // network scale text, as received
    platform::MessageQueue vRetornossClientAutomatizacao;  // Aplipack controller messages, trimmed
    platform::MessageQueue vRetornossServerAutomatizacao;  // Torfresma controller messages, as received
};

struct ContextoEstacao {
    RegistroConsulta linha;  // the selected line (Q_Empresa); "TODAS" is line 0
    RegistroConsulta processo;  // the line's first manual-output process (Q_Processo); may be empty
    RegistroConsulta parametrosProducao;  // the station's peripheral row (Q_ParametrosProducao)
    QString estacao;  // the station name shown in the window (edtestacao)

    CaixasCorreio* correio = nullptr;  // owned by the window
    std::atomic<bool>* vErroThread = nullptr;  // owned by the window

    // Adds a line to the station log; keeps the order of the calls, from any thread.
    std::function<void(const QString&)> Monitoragem;
    // Prints error labels for a failed box with the error layout of the box's line and waits for
    // the job; from the reader thread only.
    std::function<bool(int qtd, const QString& numeroCaixa, double idioma, double idLayout)> ImpressaoErro;
    // Runs fn on the window's thread later, without waiting (status texts, list refresh).
    std::function<void(std::function<void()>)> naJanela;
    // Sets the status line; main thread only.
    std::function<void(const QString&)> mostrarStatus;
    // Reloads the list of boxes; main thread only.
    std::function<void()> atualizarLista;
    // A box's outcome (0: good, else its error code) for the shift's summary; main thread only.
    std::function<void(int codigo)> caixaConcluida;
    // An order item's progress after a good box, for the shift's strip; main thread only.
    std::function<void(const ProgressoItem&)> progressoItem;
    // A device of the line changed state, for the health strip; main thread only.
    std::function<void(Dispositivo, EstadoDispositivo, const QString& detalhe)> estadoDispositivo;

    // From any thread, without waiting: the window's strips hear of a box's outcome, of its
    // item's progress and of a device's new state.
    void informarCaixa(int codigo) const { naJanelaChamar(&ContextoEstacao::caixaConcluida, codigo); }
    void informarProgresso(const ProgressoItem& p) const { naJanelaChamar(&ContextoEstacao::progressoItem, p); }
    void informarDispositivo(Dispositivo d, EstadoDispositivo e, const QString& detalhe = {}) const {
        naJanelaChamar(&ContextoEstacao::estadoDispositivo, d, e, detalhe);
    }

    void log(const QString& texto) const {
        if (Monitoragem) Monitoragem(texto);
    }

private:
    // Calls the window's callback on the window's thread with copies of the arguments.
    template <class Assinatura, class... Args>
    void naJanelaChamar(std::function<Assinatura> ContextoEstacao::*chamada, Args... args) const {
        if (!naJanela) return;
        naJanela([ctx = this, chamada, args...] {
            if (ctx->*chamada) (ctx->*chamada)(args...);
        });
    }
};

}  // namespace station
