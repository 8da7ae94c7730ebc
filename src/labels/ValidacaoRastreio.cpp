// Validation rules of traceability: the pieces the raw material still allows, the balance of a
// traced reception and the balance left for raw-material returns.
#include <optional>

#include "labels/PecasRastreaveis.h"
#include "labels/RastreioOrigem.h"
#include "labels/ValidacaoRegras.h"
#include "labels/ValoresCaixa.h"
#include "platform/DateFormat.h"
#include "platform/PictureMask.h"

namespace labels::validacao {

void pecasRastreaveis(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    double restante = 0;
    try {
        restante = pecasRastreaveisRestantes(job.dataBaseNameThread, e.idItemTabelaPcp, e.codigoProduto);
    } catch (const std::exception& erro) {
        // The label is refused without a message; the reason goes to the log.
        registrarFalhaIgnorada("peças rastreáveis", erro);
        job.validouEtq = false;
        return;
    }
    std::optional<int> informadas;
    if (e.etiquetaRetornoMateriaPrima && restante < e.qtdEtiquetas)
        informadas = e.qtdEtiquetas;
    else if (restante < e.qtdPC)
        informadas = e.qtdPC;
    if (!informadas) return;
    rejeitar(job,
             QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (") +
                 QString::number(*informadas) + QStringLiteral(") ultrapassou a quantidade restante possível(") +
                 platform::formatGeneral(restante) +
                 QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
             18);
}

void saldoRastreioOrigem(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    const TRastreioOrigem r = BuscarRastreioOrigem(e.idRastreioOrigem.toDouble());
    if (r.unidadeMedida.toUpper() != "KG") return;
    const bool insuficiente = e.etiquetaRetornoMateriaPrima ? r.saldoProduzir < e.pesoRetornoMateriaPrima
                                                            : e.pesoLiquido > r.saldoProduzir;
    if (!insuficiente) return;
    rejeitar(job,
             QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                 platform::formatFloat("#####0.00", r.pesoRecepcionado) + " Kg, Quantidade Produzida " +
                 platform::formatFloat("#####0.00", r.pesoProduzido) + " Kg. Ordem de Recebimento " +
                 platform::formatGeneral(r.idOrdemRecebimento) + " de " + platform::formatShortDate(r.dataRecebimento) +
                 " ID. Rastreio: " + platform::formatGeneral(r.idRastreioOrigem),
             18);
}

void saldoRetorno(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "rastreio_saldo_retorno",
                                  {{"ID_TABELA_PCP", comoNumero(e.idTabelaPcp)}, {"SEQUENCIAL_PRODUTO", e.sequencialProduto}});
        q.open();
        if (q.eof()) return;
        const double saldo = q.field("SALDO_RETORNO").asFloat();
        if (saldo - e.pesoRetornoMateriaPrima >= 0) return;
        rejeitar(job,
                 QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                                "necessário que exista ao menos ") +
                     platform::formatFloat("#,##0.000", e.pesoRetornoMateriaPrima - saldo) +
                     QStringLiteral("Kg lançados na Entrada da Produção !"),
                 25);
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("saldo de retorno", erro);
    }
}

}  // namespace labels::validacao
