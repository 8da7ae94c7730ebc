#pragma once
// The shelf position of a new box: the database picks the next free position of the product's
// shelves ("P") or of the loose shelves ("A") and stores the box there, in one block.
#include "labels/JobContext.h"

namespace labels {

// True when the block ran. On failure the box is cancelled with "01-" + the error's text and
// false is returned; nothing is shown. When that cancellation deleted the job's own box row
// (geraLoteEntrada), validouEtq is cleared so that no label goes out for a box that no longer
// exists. Errors of the cancellation itself reach the caller.
bool AtualizarPrateleira(JobContext& job);

}  // namespace labels
