/*
 * Runs the shelf statement for the job's box and turns a failure into a message, a cancellation
 * and a false result. The message comes before the cancellation, which can itself throw and would
 * then leave the operator uninformed.
 */
#include "labels/AtualizarPrateleira.h"

#include <QtGlobal>

#include "labels/CancelarLoteEntrada.h"
#include "labels/ValoresCaixa.h"

namespace labels {

QString mensagemFalhaPrateleira(const QString& numeroCaixa, const QString& erro) {
    return QStringLiteral("Problemas ao atualizar a prateleira da caixa ") + numeroCaixa + QStringLiteral("! \r") + erro;
}

bool AtualizarPrateleira(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    try {
        executarSql(job.dataBaseNameThread, "prateleira_atualizar",
                    {{"tipo_prateleira", e.tipoPrateleira},
                     {"sequencial_produto", e.sequencialProduto},
                     {"numero_caixa", e.numeroCaixa}});
        return true;
    } catch (const std::exception& erro) {
        const QString texto = textoErro(erro);
        qWarning("AtualizarPrateleira (caixa %s): %s", qUtf8Printable(e.numeroCaixa), qUtf8Printable(texto));
        // The box is about to be cancelled: the operator must know why it has no position.
        job.exibirMensagem(mensagemFalhaPrateleira(e.numeroCaixa, texto), 12);
        CancelarLoteEntrada(job, "01-" + texto);
        // Reached after the cancellation succeeded. With geraLoteEntrada false no row was deleted,
        // so the label stays valid even though false is returned.
        if (e.geraLoteEntrada) job.validouEtq = false;
        return false;
    }
}

}  // namespace labels
