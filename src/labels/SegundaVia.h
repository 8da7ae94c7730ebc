#pragma once
// Reprint (second copy) of an existing box: marked before its label is printed, unmarked when
// printing failed. The history row stays either way.
#include "labels/JobContext.h"

namespace labels {

// Sets segunda_via on the boxes numbered numeroCaixa and records the reprint of idLoteEntrada
// with its reason and station. Errors end the job.
void MarcarSegundaVia(JobContext& job);

// Clears segunda_via on the boxes numbered numeroCaixa. Errors end the job.
void DesmarcarSegundaVia(JobContext& job);

}  // namespace labels
