#pragma once
// Where a station's boxes come from: the serial reader and scale, a conveyor controller or the
// line's PLC. The reader thread's cycle is the same for all of them; a source gives it the next
// box's reading string and the texts and signals that belong to its kind of line.
#include <QString>
#include <functional>
#include <stop_token>

#include "station/EstadoLeitura.h"

namespace station {

class FonteLeitura {
public:
    virtual ~FonteLeitura() = default;

    // Reader thread: waits for the next box and returns its reading string, or the empty text
    // when there is nothing new (or a stop was requested); may leave an error in t.vERRO.
    // sincronizar queues the "box received" step to the window (the source calls it when it
    // starts taking a box that needs it, e.g. before weighing).
    virtual QString GetValue(EstadoLeitura& t, std::stop_token parar, const std::function<void()>& sincronizar) = 0;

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
    // Reader thread: tells the conveyor controller how the box ended ("200: ...", "400: ...").
    virtual void responder(EstadoLeitura&, const QString&) {}
    // Window's thread: the operator stopped the process; release the devices.
    virtual void DesconectarThread() {}
    // Reader thread, at the end of the cycle: close every device of the source (without waiting
    // for the window's thread).
    virtual void fecharDispositivos() {}
};

}  // namespace station
