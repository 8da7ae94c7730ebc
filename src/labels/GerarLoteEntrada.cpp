/*
 * Writes the database records of a new box for a label job. It inserts the box row, retires the
 * box being reprocessed, links the internal labels and, if asked, records the automatic
 * production, in that order because the later rows refer to the new box's key. If a step fails,
 * the operator gets a message, the work is undone through CancelarLoteEntrada and a silent abort
 * ends the job. On success no commit is issued here.
 */
#include "labels/GerarLoteEntrada.h"

#include "database/Korva.h"
#include "labels/CancelarLoteEntrada.h"
#include "labels/ValoresCaixa.h"
#include "platform/Exceptions.h"
#include "platform/PictureMask.h"

namespace labels {

using database::ProximoSequencial;
namespace {

const QString kMensagemProducao = QStringLiteral("Gerado Lote Entrada (Saída de Produção)");

void inserirLoteEntrada(JobContext& job) {
    TEtiqueta& e = job.etiqueta;
    // The key is stored in the job before the insert, because the later statements and a
    // cancellation both find the box through it. If the insert fails, the cancellation therefore
    // runs with a key whose row may not exist.
    e.idLoteEntradaGerado = ProximoSequencial("korva_pcp.sq_lote_entrada");
    executarSql(job.dataBaseNameThread, "caixa_inserir_lote_entrada",
                {{"id_lote_entrada", e.idLoteEntradaGerado},
                 {"numero_caixa", e.numeroCaixa},
                 {"data_producao", e.dataProducao},
                 {"sequencial_produto", e.sequencialProduto},
                 {"peso", e.pesoLiquido},
                 {"tipo_movimento", e.tipoMovimento},
                 {"especie_movimento", e.especieMovimento},
                 {"id_parametro_lote", e.idParametroLote},
                 {"data_validade", e.dataValidade},
                 {"quantidade", e.qtdPC},
                 {"tipo_embalagem", comoNumero(e.tipoEmbalagem)},
                 {"tara_total", e.tara},
                 {"reimpressao", e.reimpressao},
                 {"producao", e.producao},
                 {"reprocessamento", e.reprocessamento},
                 {"tara_embalagem", e.taraEmbalagem},
                 {"tara_caixa", e.taraCaixa},
                 {"id_tabela_pcp", comoNumero(e.idTabelaPcp)},
                 {"id_idioma", e.idIdioma},
                 {"id_item_tabela_pcp", comoNumero(e.idItemTabelaPcp)},
                 {"data_impressa", e.dataImpressa},
                 {"data_abate", comoData(e.dataAbate)},
                 {"id_lote_anterior", comoNumero(e.idLoteAnteriorRep)},
                 {"data_congelamento", comoData(e.dataCongelamento)},
                 {"sexo", comoTexto(e.sexo)},
                 {"codigo_sif", e.codigoSif},
                 {"id_local_producao", comoNumero(e.idLocalProducao)},
                 {"id_linha_producao", e.idLinhaProducao},
                 {"id_ordem_venda", comoNumero(e.idOrdemVenda)},
                 {"sequencial_pedido", comoNumero(e.sequencialPedido)},
                 {"id_pallet", comoNumero(e.idPallet)},
                 {"nome_terminal", e.nomeTerminal},
                 {"peso_padrao_real", nuloQuandoZero(e.pesoPadraoReal)},
                 {"id_processo", nuloQuandoZero(e.idProcesso)},
                 {"agruparprocesso", e.agruparProcesso},
                 {"utiliza_processo_producao", e.utilizaProcessoProducao ? 1 : 0},
                 {"qtde_vara", e.qtdeVara},
                 {"id_recipiente_industrial", nuloQuandoZero(e.idRecipienteIndustrial)},
                 {"tara_total_vara", e.taraTotalVara},
                 {"peso_recipiente", e.pesoRecipiente},
                 {"id_recepcao_origem", nuloQuandoZero(e.idRecepcaoOrigem)},
                 {"id_rastreio_origem", nuloQuandoZero(e.idRastreioOrigem)}});
}

// Works on the earlier box, not the new one. Once this has succeeded, a later failure must bring
// that box back, which is why the caller records it in reprocessou.
void reprocessarLoteAnterior(const JobContext& job) {
    executarSql(job.dataBaseNameThread, "caixa_reprocessar_lote_anterior",
                {{"id_lote_entrada", comoNumero(job.etiqueta.idLoteAnteriorRep)}});
}

// The caller's internal labels go into the new box; the caller sees them linked on reopening.
void vincularEtiquetasInternas(const JobContext& job) {
    sql::Query* internas = job.etiqueta.Q_EtiquetaInterna;
    // Having no query, or a closed one, means there are no internal labels to link, and is not an
    // error.
    if (!internas || !internas->isOpen()) return;
    // Starts from the first row because the caller may have left the cursor anywhere in the shared
    // query.
    for (internas->first(); !internas->eof(); internas->next())
        executarSql(job.dataBaseNameThread, "caixa_vincular_etiqueta_interna",
                    {{"id_lote_entrada", job.etiqueta.idLoteEntradaGerado},
                     {"id_etiqueta_interna", internas->field("ID").value()}});
    // Only reopening makes the query fetch again and show the new links; it also moves the
    // caller's cursor back to the start.
    internas->close();
    internas->open();
}

void inserirProducaoAutomatica(const JobContext& job) {
    const TEtiqueta& e = job.etiqueta;
    sql::Query chave = comandoSql(job.dataBaseNameThread, "caixa_sequencia_producao_automatica");
    chave.open();
    // The key is fetched in a query of its own before the insert and passed on as a double, so it
    // stays exact only up to 2^53.
    const double id = chave.field("ID_PRODUCAO_AUTOMATICA").asFloat();
    executarSql(job.dataBaseNameThread, "caixa_inserir_producao_automatica",
                {{"id_producao_automatica", id},
                 {"id_linha_producao", e.idLinhaProducao},
                 {"id_pre_etiqueta", e.PreEtiquetaID},
                 {"id_lote_entrada", e.idLoteEntradaGerado},
                 {"data_producao", e.dataProducao},
                 {"string_plc", stringPlc(e.PreEtiquetasLeitura, e.PreEtiquetaQtdePecas, e.pesoLiquido)},
                 {"mensagem_erro", kMensagemProducao},
                 {"id_tabela_pcp", comoNumero(e.idTabelaPcp)}});
}

}  // namespace

// Joins the reading, the piece count padded to two digits and the weight in grams, separated by
// percent signs. A reading "ABC" with 3 pieces and 12.5 kg gives "ABC%03%12500g".
QString stringPlc(const QString& leitura, double qtdePecas, double pesoLiquido) {
    return leitura + "%" + platform::formatFloat("00", qtdePecas) + "%" + platform::formatGeneral(pesoLiquido * 1000) + "g";
}

void GerarLoteEntrada(JobContext& job) {
    // A label that has already been rejected gets no box, and the key from an earlier label is
    // left as it was.
    if (!job.validouEtq) return;
    TEtiqueta& e = job.etiqueta;
    // A key left by an earlier label of this job must never be cancelled for this one.
    e.idLoteEntradaGerado = sql::Value();
    // Set only after the earlier box was retired. If the insert itself fails it is still false, so
    // the cancellation leaves the earlier box alone.
    bool reprocessou = false;
    try {
        inserirLoteEntrada(job);
        if (e.reprocessamento == 1) {
            reprocessarLoteAnterior(job);
            reprocessou = true;
        }
        vincularEtiquetasInternas(job);
        if (e.geraProducaoAutomatica) inserirProducaoAutomatica(job);
    } catch (const std::exception& erro) {
        // The same text is shown to the operator and, prefixed with "05-", passed on as the
        // cancellation reason.
        const QString mensagem = "Problemas ao gerar Etiqueta Testeira! \r" + textoErro(erro);
        job.exibirMensagem(mensagem, 12);
        // The earlier box is restored only when this label retired it.
        CancelarLoteEntrada(job, "05-" + mensagem, reprocessou);
        // The operator has already seen the message, so the abort only stops the caller's
        // remaining steps. If the cancellation above throws, its error reaches the caller instead.
        throw platform::SilentAbort();
    }
}

}  // namespace labels
