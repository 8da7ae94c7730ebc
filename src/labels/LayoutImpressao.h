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

// A label as its printer would get it, and the resolution code it was filled for (empty: the
// layout has none of its own and prints at 203 dpi).
struct EtiquetaComposta {
    QString texto;
    QString resolucao;
};

// The first label of the job's primary layout for its box, filled as ImprimirLayout would fill
// it, without printing, writing, stamping the layout's use or showing anything. Throws
// ErroImpressao with the operator's text when it cannot be filled (no layout, no rows, a bad
// parameter), and the data layer's errors as they come.
EtiquetaComposta ComporLayout(JobContext& job);

// The layout key as the operator's messages write it.
QString numeroLayout(double idLayout);

// "Etiqueta não impressa ..." for a data query without rows, listing its parameters and values.
QString mensagemSemRegistros(const QString& numero, const sql::Query& dados);

}  // namespace labels
