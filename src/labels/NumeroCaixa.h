#pragma once
#include <QString>

#include "labels/JobContext.h"

namespace labels {

// A new box number: the next value of KORVA_PCP.SQ_NUMERO_CAIXA in the company's picture mask
// ("00000000" when it has none), followed by the line's factory code as three digits when the
// company's numbering says so. Refreshes etiqueta.codigoFabricaCodBar from the line first.
// Empty when no number could be built; nothing is shown to the operator.
QString GerarNumeroCaixa(JobContext& job);

}  // namespace labels
