#pragma once
// Where a station's boxes come from: the serial reader and scale, a conveyor controller or the
// line's PLC. The reader thread's cycle is the same for all of them; a source gives it the next
// box's reading and speaks its own protocol both ways: the texts and signals of its kind of line
// and the answer a controller gets for each box.
#include <QString>
#include <functional>
#include <stop_token>

#include "station/ErroCaixa.h"
#include "station/ExecucaoLeitura.h"
#include "station/Leitura.h"

namespace station {

// How a box ended, for the peer that sent it.
struct Desfecho {
    enum class Tipo {
        Gravada,  // recorded and labelled
        Falha,  // a failed box, recorded with its error
        ErroGeral,  // an exception ended the cycle (erro carries its message)
    };
    Tipo tipo = Tipo::Gravada;
    ErroCaixa erro;
};

class FonteLeitura {
public:
    virtual ~FonteLeitura() = default;

    // Reader thread: waits for the next box and returns its reading; an empty reading when there
    // is nothing new (or a stop was requested), possibly with a fault in its erro.
    // sincronizar queues the "box received" step to the window (the source calls it when it
    // starts taking a box that needs it, e.g. before weighing).
    virtual Leitura GetValue(ExecucaoLeitura& e, std::stop_token parar, const std::function<void()>& sincronizar) = 0;

    // The status texts of Aguardando and Sincronizar.
    virtual QString textoAguardando() const { return QStringLiteral("ERP Disponível - Aguardando..."); }
    virtual QString textoSincronizar() const { return QStringLiteral("Lendo Peso..."); }
    // Window's thread, right after the status text is shown (the PLC's ready and data flags).
    virtual void aoAguardar() {}
    virtual void aoSincronizar() {}
    // Whether a reading without a piece count is an error (the PLC always sends one).
    virtual bool exigeQuantidadePecas() const { return false; }
    // Whether the cycle remembers the last reading so that the same string is not taken twice.
    virtual bool lembraLeituraAnterior() const { return false; }
    // Reader thread: tells the conveyor controller how the box ended, in the controller's words.
    virtual void responder(ExecucaoLeitura&, const Desfecho&) {}
    // Window's thread: the operator stopped the process; release the devices.
    virtual void DesconectarThread() {}
    // Reader thread, at the end of the cycle: close every device of the source (without waiting
    // for the window's thread).
    virtual void fecharDispositivos() {}
};

}  // namespace station
