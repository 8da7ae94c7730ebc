#include "labels/ValidacaoEtiqueta.h"

#include <QtGlobal>

#include "database/Korva.h"
#include "labels/ValidacaoRegras.h"
#include "platform/DateFormat.h"
#include "platform/PictureMask.h"

namespace labels {

using database::BuscaValor;
using database::DataHoraServidor;
namespace {

using validacao::rejeitar;

// The two lookups of the order rules: any failure reads as "not found".
sql::Value buscar(const char* tabela, const char* coluna, const sql::Value& chave) {
    try {
        return BuscaValor(tabela, coluna, coluna, QString(), chave);
    } catch (const std::exception& erro) {
        validacao::registrarFalhaIgnorada(tabela, erro);
        return {};
    }
}

// Rules 4 to 15: the order, the box data, the item, the language and the weight range.
void validarOrdem(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    const sql::Value ordem = buscar("KORVA_PCP.TABELA_PCP", "ID_TABELA_PCP", e.idTabelaPcp);
    const sql::Value lote = buscar("KORVA_PCP.PARAMETRO_LOTE", "Numero_Lote", e.numeroLote);

    if (job.validouEtq && ordem.isNull())
        rejeitar(job, QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
    if (job.validouEtq && lote.isNull()) rejeitar(job, QStringLiteral("Informe o Lote!"), 35);
    if (job.validouEtq && e.codigoProduto.trimmed().isEmpty()) rejeitar(job, QStringLiteral("Informe o Produto!"), 35);
    if (job.validouEtq && e.qtdPC == 0) rejeitar(job, QStringLiteral("Informe a Quantidade de Peças!"), 35);
    if (job.validouEtq && e.validaTara && e.tara < 0)
        rejeitar(job, QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    if (job.validouEtq && e.validaPeso && e.pesoLiquido == 0)
        rejeitar(job, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    if (job.validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        rejeitar(job,
                 QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: ") +
                     QString::number(e.qtdPcMinima) + " )",
                 20);
    if (job.validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        rejeitar(job,
                 QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ") +
                     QString::number(e.qtdPcMaxima) + " )",
                 20);
    if (job.validouEtq) validacao::situacaoItem(job);
    if (job.validouEtq && e.OrdemProducaoGenerica) validacao::quantidadeProgramada(job);
    if (job.validouEtq && e.validaIdiomaProduto) validacao::idiomaProduto(job);
    if (job.validouEtq && e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
        rejeitar(job,
                 QStringLiteral("Peso inválido!\rDeve estar entre ") + platform::formatFloat("0.000 Kg", e.pesoMinimo) +
                     " e " + platform::formatFloat("0.000 Kg", e.pesoMaximo),
                 23);
}

}  // namespace

namespace validacao {

void registrarFalhaIgnorada(const char* regra, const std::exception& erro) {
    qWarning("ValidarEtiqueta (%s): %s", regra, erro.what());
}

}  // namespace validacao

void ValidarEtiqueta(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    const platform::DateTime agora = DataHoraServidor();
    const bool rendimentoDesossa = e.utilizaRendimento && e.origemProcessoLinha == "D";

    if (job.validouEtq && e.validaPcPrdRastreabilidade) validacao::pecasRastreaveis(job);
    if (e.origemProcessoLinha == "T") {
        if (job.validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
            rejeitar(job,
                     QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                                    "Linha código => ") +
                         platform::formatGeneral(e.idLinhaProducao),
                     20);
    } else if (e.operacaoProcessoTela != "RE" && e.operacaoProcessoTela != "RP") {
        validarOrdem(job);
    }
    if (job.validouEtq && e.validarDataValidade) validacao::horizonteEstoque(job, agora);
    if (job.validouEtq && e.dataValidade < agora)
        rejeitar(job, "Data de Validade(" + platform::formatShortDate(e.dataValidade) + ") inválida!!", 20);
    if (job.validouEtq && rendimentoDesossa && e.operacaoProcessoTela != "RE") validacao::ordemIniciada(job);
    if (job.validouEtq && rendimentoDesossa && e.producao == 1) validacao::parametroRendimento(job);
    if (job.validouEtq && !e.idRastreioOrigem.isNull()) validacao::saldoRastreioOrigem(job);
    if (job.validouEtq && e.etiquetaRetornoMateriaPrima) validacao::ordemIniciada(job);
    // The return balance is told even to a label already rejected.
    if (e.etiquetaRetornoMateriaPrima) validacao::saldoRetorno(job);
}

}  // namespace labels
