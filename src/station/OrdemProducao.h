#pragma once
// The production order of a box and everything derived from it: order item, limits, dates,
// expiry, tares and piece control. Runs on the reader thread, on the thread's own statements.
#include <QString>

#include "platform/DateTime.h"
#include "station/EstadoLeitura.h"

namespace station {

// Fills the box's order fields of t, or sets t.vERRO (kErro0006, kErro0016). A code "0" or
// empty does nothing. Database errors propagate (the cycle's general error), except in the
// destination's piece-control lookup, which then leaves piece control off.
void CarregarDetalhesProduto(EstadoLeitura& t, const QString& codigo);

// Leaves the candidate orders of the product in t.Q_OrdemProducao and sets t.generica; sets
// kErro0006 when there is none. A reprocessing line ("RE") looks up no order: its list is
// emptied, so the box is never given the order of an earlier box.
void BuscarOrdemProducao(EstadoLeitura& t, const QString& codigo);

// Production, printed and slaughter dates and the movement type; needs t.Q_DetalhesProduto open.
void CalcularDatas(EstadoLeitura& t);

// Packaging weights and the tare subtracted from the scale weight.
void CalcularTara(EstadoLeitura& t);

// The server's date, or the day before while the plant's day has not started yet
// (hora_inicio_dia of t.Q_Parametros against its hora_transacao). Date only.
platform::DateTime DiaProducao(const EstadoLeitura& t);

}  // namespace station
