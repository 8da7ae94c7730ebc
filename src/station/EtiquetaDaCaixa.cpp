#include "station/EtiquetaDaCaixa.h"

#include "labels/ErroImpressao.h"
#include "labels/JobContext.h"
#include "sql/Query.h"
#include "station/DespachoEtiqueta.h"
#include "station/ExecucaoLeitura.h"
#include "station/RegistroConsulta.h"

namespace station {

namespace {

// The plastic wrap stays on the product, so its box's weight went into the printed gross weight;
// the record keeps the box's weight but not whether it was exchanged.
bool usaEmbalagemPlastica(const RegistroConsulta& caixa) {
    sql::Query tara;
    tara.setSql(textoSql(QStringLiteral("tara")));
    const double pecas = caixa.real(QStringLiteral("quantidade"));
    tara.setParam("p_qtd_pc", pecas == 0 ? sql::Value() : sql::Value(pecas));
    tara.setParam("codigo_produto", caixa.valor(QStringLiteral("codigo_produto")));
    tara.setParam("id_item_tabela_pcp", caixa.valor(QStringLiteral("id_item_tabela_pcp")));
    tara.open();
    return realDaLinha(tara, QStringLiteral("utiliza_embalagem_plastica")) == 1;
}

double layoutDaCaixa(const RegistroConsulta& caixa) {
    sql::Query ordem;
    ordem.setSql(textoSql(QStringLiteral("layout_ordem")));
    sql::Query material;
    material.setSql(textoSql(QStringLiteral("layout_material")));
    return EscolherLayout(ordem, material, caixa.texto(QStringLiteral("tipo_processo")),
                          caixa.real(QStringLiteral("informar_layout_reprocesso")) == 1,
                          caixa.valor(QStringLiteral("codigo_produto")), caixa.valor(QStringLiteral("id_tabela_pcp")));
}

}  // namespace

std::optional<labels::TEtiqueta> EtiquetaDaCaixa(double idProducaoAutomatica) {
    sql::Query q;
    q.setSql(textoSql(QStringLiteral("etiqueta_da_caixa")));
    q.setParam("id_producao_automatica", idProducaoAutomatica);
    q.open();
    if (q.eof()) return std::nullopt;
    const RegistroConsulta caixa = RegistroConsulta::daConsulta(q);
    q.close();

    // The fields the station's dispatch fills and the label parameters read; what it leaves
    // empty stays empty here, so the label is filled as it was.
    labels::TEtiqueta etq;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = 1;
    etq.numeroCaixa = caixa.texto(QStringLiteral("numero_caixa"));
    etq.codigoFabricaCodBar = caixa.texto(QStringLiteral("codigo_fabrica"));
    etq.dataProducao = caixa.valor(QStringLiteral("data_producao")).toDateTime();
    // The label's printed date is the production day, not the record's label date.
    etq.dataImpressa = etq.dataProducao;
    etq.numeroLote = NumeroLote(caixa.texto(QStringLiteral("numero_lote")));
    etq.pesoLiquido = caixa.real(QStringLiteral("peso"));
    etq.taraCaixa = caixa.real(QStringLiteral("tara_caixa"));
    etq.taraEmbalagem = caixa.real(QStringLiteral("tara_embalagem"));
    etq.pesoBruto = etq.pesoLiquido + (usaEmbalagemPlastica(caixa) ? etq.taraCaixa : 0);
    etq.idIdioma = caixa.valor(QStringLiteral("id_idioma"));
    etq.dataValidade = caixa.valor(QStringLiteral("data_validade")).toDateTime();
    // The label takes the order item's slaughter day, on lines whose boxes go into lots; the
    // record's own may be another.
    if (OperacaoComLote(caixa.texto(QStringLiteral("tipo_processo")), caixa.texto(QStringLiteral("origem"))))
        etq.dataAbate = caixa.valor(QStringLiteral("data_abate"));
    etq.idTabelaPcp = caixa.valor(QStringLiteral("id_tabela_pcp"));
    etq.idItemTabelaPcp = caixa.valor(QStringLiteral("id_item_tabela_pcp"));
    etq.sequencialProduto = caixa.real(QStringLiteral("sequencial_produto"));
    etq.codigoProduto = caixa.texto(QStringLiteral("codigo_produto"));
    etq.idLinhaProducao = caixa.real(QStringLiteral("id_linha_producao"));
    etq.nomeTerminal = caixa.texto(QStringLiteral("nome_terminal"));
    etq.idLayoutImpressao = layoutDaCaixa(caixa);
    return etq;
}

labels::EtiquetaComposta ComporEtiquetaDaCaixa(double idProducaoAutomatica) {
    std::optional<labels::TEtiqueta> etq = EtiquetaDaCaixa(idProducaoAutomatica);
    if (!etq) throw labels::ErroImpressao(QStringLiteral("Esta linha não tem caixa gravada: não há etiqueta a mostrar."));
    labels::JobContext job(std::move(*etq));
    return labels::ComporLayout(job);
}

}  // namespace station
