/*
 * Reverses a box's database changes step by step, guided by the flags in the job's label, and
 * commits once at the end. A failing statement throws before the commit, leaving the steps already
 * run uncommitted by this code.
 */
#include "labels/CancelarLoteEntrada.h"

#include "labels/ValoresCaixa.h"

namespace labels {

void CancelarLoteEntrada(JobContext& job, const QString& motivo) { CancelarLoteEntrada(job, motivo, true); }

void CancelarLoteEntrada(JobContext& job, const QString& motivo, bool restaurarReprocessado) {
    const TEtiqueta& e = job.etiqueta;
    const QString& banco = job.dataBaseNameThread;
    const sql::Value caixa = comoNumero(e.idLoteEntradaGerado);
    bool alterou = false;
    if (e.atualizaPrateleira) {
        executarSql(banco, "caixa_cancelar_prateleira", {{"id_lote_entrada", caixa}});
        alterou = true;
    }
    // A box row the caller wrote itself is never deleted here.
    if (e.geraLoteEntrada) {
        executarSql(banco, "caixa_cancelar_lote_entrada", {{"id_lote_entrada", caixa}, {"motivo", motivo}});
        alterou = true;
    }
    // This restores the earlier box, hence idLoteAnteriorRep instead of the new box's key.
    if (e.reprocessamento == 1 && restaurarReprocessado) {
        executarSql(banco, "caixa_cancelar_reprocessamento", {{"id_lote_entrada", comoNumero(e.idLoteAnteriorRep)}});
        alterou = true;
    }
    // With no flag set nothing was changed, so no commit is issued that could close the caller's
    // pending work.
    if (alterou) executarSql(banco, "caixa_commit");
}

void CancelarCaixaGravada(const QString& banco, const sql::Value& idLoteEntrada, const QString& motivo) {
    executarSql(banco, "caixa_cancelar_lote_entrada", {{"id_lote_entrada", idLoteEntrada}, {"motivo", motivo}});
    executarSql(banco, "caixa_commit");
}

}  // namespace labels
