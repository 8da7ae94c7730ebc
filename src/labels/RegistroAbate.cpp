/*
 * Runs one of two update statements, chosen by the second-copy flag; both take the same three
 * parameters, so a change to these must suit both.
 */
#include "labels/RegistroAbate.h"

#include "labels/ValoresCaixa.h"

namespace labels {

void MarcarRegistroAbate(JobContext& job, const TEtiqueta& etiqueta) {
    executarSql(job.dataBaseNameThread,
                etiqueta.seta2ViaImpressa ? "abate_marcar_registro_segunda_via" : "abate_marcar_registro_impresso",
                {{"CRACHA", etiqueta.cracha},
                 {"DATA_ABATE", comoData(etiqueta.dataAbate)},
                 {"CODIGO_EMPRESA", comoNumero(etiqueta.codigoEmpresa)}});
}

}  // namespace labels
