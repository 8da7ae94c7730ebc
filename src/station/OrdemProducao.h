#pragma once
// The production order of a box and everything derived from it: order item, limits, dates,
// expiry, tares and piece control. Runs on the reader thread, on the thread's own statements.
#include <QString>

#include "platform/DateTime.h"
#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"

namespace station {

// Fills the box's order fields of c, or sets c.vERRO (kErro0006, kErro0016). A code "0" or
// empty does nothing. Database errors propagate (the cycle's general error), except in the
// destination's piece-control lookup, which then leaves piece control off.
void CarregarDetalhesProduto(ExecucaoLeitura& e, Caixa& c, const QString& codigo);

// Leaves the candidate orders of the product in e.Q_OrdemProducao and sets c.generica; sets
// kErro0006 when there is none. A reprocessing line ("RE") looks up no order: its list is
// emptied, so the box is never given the order of an earlier box.
void BuscarOrdemProducao(ExecucaoLeitura& e, Caixa& c, const QString& codigo);

// Production, printed and slaughter dates and the movement type; needs e.Q_DetalhesProduto open.
void CalcularDatas(ExecucaoLeitura& e, Caixa& c);

// Packaging weights and the tare subtracted from the scale weight.
void CalcularTara(ExecucaoLeitura& e, Caixa& c);

// The server's date, or the day before while the plant's day has not started yet
// (hora_inicio_dia of e.Q_Parametros against its hora_transacao). Date only.
platform::DateTime DiaProducao(const ExecucaoLeitura& e);

}  // namespace station
