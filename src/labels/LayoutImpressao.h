#pragma once
// Printing one label of the job's box with its primary or secondary layout.
#include <QString>

#include "labels/JobContext.h"
#include "sql/Query.h"
#include "sql/Value.h"

namespace labels {

// The header row of a layout (KORVA_VEN.LAYOUT_EXP).
struct CabecalhoLayout {
    double idLayoutExp = 0;
    QString descricao;
    QString prefixo;
    QString extensao;
    QString tipo;
    sql::Value idIdioma;
    QString sql;
    int ativo = 0;
    int novoLayout = 0;  // 1 = template layout, else registers and fields
};

// Prints one label with the secondary layout (secundario, when its integer part is above 0) or
// the primary one. True when the label was printed, or when the secondary layout was asked for
// and there is none (then nothing changes); otherwise etiquetaImpressa holds the result too.
// A missing layout is shown to the operator and ends the job (platform::SilentAbort).
bool ImprimirLayout(JobContext& job, bool secundario);

// The layout key as the operator's messages write it.
QString numeroLayout(double idLayout);

// "Etiqueta não impressa ..." for a data query without rows, listing its parameters and values.
QString mensagemSemRegistros(const QString& numero, const sql::Query& dados);

}  // namespace labels
