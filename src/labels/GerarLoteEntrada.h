#pragma once
// The production record of a labelled box: its row in korva_pcp.lote_entrada, the retirement of
// the box it reprocesses, the link of its internal labels and the automatic-production record.
#include <QString>

#include "labels/JobContext.h"

namespace labels {

// Does nothing unless validouEtq. Stores the new box key in idLoteEntradaGerado. On any error
// it tells the operator, cancels the box ("05-") and ends the job with platform::SilentAbort.
void GerarLoteEntrada(JobContext& job);

// The reading kept with the automatic-production record: reading, "%", pieces as "00", "%",
// net weight in grams as a plain number, "g" (ABC, 6 pieces, 12.345 kg: "ABC%06%12345g").
QString stringPlc(const QString& leitura, double qtdePecas, double pesoLiquido);

}  // namespace labels
