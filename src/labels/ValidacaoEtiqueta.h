#pragma once
// The checks a label passes before its box is recorded and labelled.
#include "labels/JobContext.h"

namespace labels {

// Runs the validation rules in their order against the job's record. A failing rule clears
// validouEtq and shows its message (the job waits for the operator); the rules after it are
// skipped, except the two order lookups and the raw-material return balance. May close the
// order item when its plan is exceeded. A failing traceability-origin query ends the job.
void ValidarEtiqueta(JobContext& job);

}  // namespace labels
