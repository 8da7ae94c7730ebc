// Validation rules on the order item, the product and the order's state.
#include "labels/ValidacaoRegras.h"
#include "labels/ValoresCaixa.h"
#include "platform/DateFormat.h"
#include "platform/PictureMask.h"

namespace labels::validacao {

void situacaoItem(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_situacao_item",
                              {{"id_item_tabela_pcp", comoNumero(e.idItemTabelaPcp)}, {"codigo_produto", e.codigoProduto}});
    try {
        q.open();
    } catch (const std::exception& erro) {
        return rejeitar(job, textoErro(erro), 12);
    }
    if (q.eof()) return;
    const QString situacao = q.field("SITUACAO").asString();
    if (situacao == "P") return rejeitar(job, QStringLiteral("Item em Pausa!"), 35);
    if (situacao == "C") return rejeitar(job, QStringLiteral("Item já concluído!"), 35);
    if (q.field("QUANTIDADE_PRODUZIDA").asFloat() > 0)
        rejeitar(job,
                 QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto ") +
                     e.codigoProduto + " e OP " + platform::formatGeneral(e.idTabelaPcp.toDouble()) + " !",
                 18);
}

void quantidadeProgramada(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_quantidade_programada",
                                  {{"id_tabela_pcp", comoNumero(e.idTabelaPcp)},
                                   {"id_item_tabela_pcp", comoNumero(e.idItemTabelaPcp)},
                                   {"codigo_produto", e.codigoProduto}});
        q.open();
        if (q.eof() || q.field("SITUACAO").asString() != "A") return;
        // What the item holds once this box (or this return) is in.
        const bool retorno = e.etiquetaRetornoMateriaPrima;
        const double total = e.unidadeMedidaProduto == "U"
                                 ? q.field("QUANTIDADE").asFloat() + (retorno ? e.qtdEtiquetas : 1)
                                 : q.field("PESO").asFloat() + (retorno ? e.pesoRetornoMateriaPrima : e.pesoLiquido);
        if (total <= q.field("QUANTIDADE_PRODUZIR").asFloat()) return;
        executarSql(job.dataBaseNameThread, "validacao_concluir_item",
                    {{"id_item_tabela_pcp", comoNumero(e.idItemTabelaPcp)}, {"sequencial_produto", e.sequencialProduto}});
        if (retorno)
            rejeitar(job, QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35);
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("quantidade programada", erro);
    }
}

void idiomaProduto(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    sql::Value descricao;
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_idioma_produto",
                                  {{"sequencial_produto", e.sequencialProduto}, {"id_idioma", comoNumero(e.idIdioma)}});
        q.open();
        if (!q.eof()) descricao = q.field("DESCRICAO").value();
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("idioma", erro);
    }
    if (descricao.isNull()) rejeitar(job, QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
}

void horizonteEstoque(JobContext& job, platform::DateTime agora) {
    const TEtiqueta& e = job.etiqueta;
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_dias_futuros_estoque",
                                  {{"codigo_produto", e.codigoProduto}});
        q.open();
        if (q.eof()) return;
        const platform::DateTime limite(agora.datePart().days() + q.field("DIAS_FUTUROS_ESTOQUE").asFloat());
        if (e.dataProducao.datePart() <= limite) return;
        rejeitar(job,
                 "Data de Produção(" + platform::formatShortDate(e.dataProducao) + ") inválida!!\r" +
                     QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro "
                                    "\"Dias Futuro Estoque\") é ") +
                     platform::formatShortDate(limite) + ".\r" +
                     QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                 20);
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("dias futuros de estoque", erro);
    }
}

void ordemIniciada(JobContext& job) {
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_situacao_ordem",
                                  {{"id_tabela_pcp", comoNumero(job.etiqueta.idTabelaPcp)}});
        q.open();
        if (q.field("SITUACAO").asString() != "Iniciada")
            rejeitar(job, QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("ordem iniciada", erro);
    }
}

void parametroRendimento(JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    try {
        sql::Query q = comandoSql(job.dataBaseNameThread, "validacao_parametro_rendimento",
                                  {{"codigo_produto", e.codigoProduto}});
        q.open();
        if (!q.eof()) return;
        rejeitar(job,
                 "Rendimento ativado!!!\rProduto " + e.codigoProduto.trimmed() +
                     QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.\rProcesso abortado!"),
                 25);
    } catch (const std::exception& erro) {
        registrarFalhaIgnorada("parâmetro de rendimento", erro);
    }
}

}  // namespace labels::validacao
