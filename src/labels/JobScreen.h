#pragma once
// The label job's updates of the caller's screen objects and grid queries. Main thread only;
// each does nothing when its object is absent.
#include "labels/JobContext.h"

namespace labels::screen {

void IniciarBarraStatus(const TEtiqueta& etq);
void IniciarBarraProgressao(const TEtiqueta& etq);
void AvancarBarraProgressao(const TEtiqueta& etq);
void AtualizarBarraStatus(const TEtiqueta& etq);
void AtualizarRastreabilidade(const TEtiqueta& etq);
void AtualizarResumo(const TEtiqueta& etq);
// Reports a pallet query that cannot be reopened through the job's message protocol.
void AtualizarPallet(JobContext& job);
void AtualizarSaldoProducao(const TEtiqueta& etq);
void MostrarConfirmacaoPesagem(const TEtiqueta& etq);
void OcultarConfirmacaoPesagem(const TEtiqueta& etq);

}  // namespace labels::screen
