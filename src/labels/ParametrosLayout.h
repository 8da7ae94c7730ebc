#pragma once
// The named parameters through which a layout's data query receives the box data, and their
// values from the job record or from a lookup.
#include <QString>
#include <QStringList>

#include "labels/JobContext.h"
#include "labels/TParametrosEtiqueta.h"

namespace labels {

enum class TipoLayout {
    Modelo,        // template with field markers
    RegistroCampo  // registers and fields
};

// The vocabulary's names in their order, for a layout kind and a job (internal-label jobs add
// names to template layouts).
QStringList nomesParametrosEtiqueta(TipoLayout tipo, bool etiquetaInterna);

// Appends one entry for every vocabulary parameter that textoSql names (names compared without
// letter case), in the vocabulary's order. Values that need a lookup (station, companies) are
// looked up only when named; a lookup's error propagates.
void AdicionarParametrosEtiqueta(JobContext& job, const QString& textoSql, TipoLayout tipo,
                                 TParametrosEtiquetaList& lista);

// Appends the rows of the job's Q_ParametrosAdicionais (when present), first to last, as text
// parameters named by column "parametro" with the value of column "valor".
void AdicionarParametrosAdicionais(const TEtiqueta& etiqueta, TParametrosEtiquetaList& lista);

}  // namespace labels
