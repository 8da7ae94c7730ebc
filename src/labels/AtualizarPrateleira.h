#pragma once
// The shelf position of a new box: the database picks the next free position of the product's
// shelves ("P") or of the loose shelves ("A") and stores the box there, in one block.
#include "labels/JobContext.h"

namespace labels {

// True when the block ran. On failure the operator is told (mensagemFalhaPrateleira, font 12),
// the box is cancelled with "01-" + the error's text and false is returned. When that
// cancellation deleted the job's own box row (geraLoteEntrada), validouEtq is cleared so that no label goes out for a box that no longer
// exists. Errors of the cancellation itself reach the caller.
bool AtualizarPrateleira(JobContext& job);

// "Problemas ao atualizar a prateleira da caixa <n>! " CR and the database's error text.
QString mensagemFalhaPrateleira(const QString& numeroCaixa, const QString& erro);

}  // namespace labels
