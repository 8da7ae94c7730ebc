#pragma once
// The pieces of a new box that came from each slaughter lot (listaLoteAbate).
#include "labels/JobContext.h"

namespace labels {

// Does nothing unless validouEtq. Adds each share's pieces to the link of the job's box and the
// share's lot, creating the link when it is missing (a sequence value is drawn for every share),
// then frees the shares and the list. On any error it tells the operator, frees the list,
// cancels the box ("06-") and ends the job with platform::SilentAbort.
void AtualizarLoteAbate(JobContext& job);

}  // namespace labels
