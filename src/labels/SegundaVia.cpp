#include "labels/SegundaVia.h"

#include "labels/ValoresCaixa.h"

namespace labels {

void MarcarSegundaVia(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    executarSql(job.dataBaseNameThread, "caixa_segunda_via_marcar", {{"numero_caixa", e.numeroCaixa}});
    executarSql(job.dataBaseNameThread, "caixa_segunda_via_historico",
                {{"id_lote_entrada", comoNumero(e.idLoteEntrada)},
                 {"id_motivo_segunda_via", comoNumero(e.idMotivoSegundaVia)},
                 {"estacao", e.nomeTerminal}});
}

void DesmarcarSegundaVia(JobContext& job) {
    executarSql(job.dataBaseNameThread, "caixa_segunda_via_desmarcar", {{"numero_caixa", job.etiqueta.numeroCaixa}});
}

}  // namespace labels
