#include "station/OrdemProducao.h"

#include <exception>

#include "database/Korva.h"
#include "station/ErrosCaixa.h"
#include "station/RegistroConsulta.h"

namespace station {
namespace {


// Date columns computed by the statement come back as day numbers; the box keeps dates.
sql::Value comoData(const sql::Value& v) {
    if (v.isNull()) return {};
    return sql::Value(v.toDateTime());
}

sql::Value somaDias(const platform::DateTime& d, double dias) { return sql::Value(platform::DateTime(d.days() + dias)); }

// The order list's order id; 0 when it has no row.
double ordemDaLista(const sql::Query& q) { return realDaLinha(q, "id_tabela_pcp"); }

bool utilizaControlePeca(EstadoLeitura& t) {
    const sql::Value ordemVenda = valorDaLinha(t.Q_DetalhesProduto, "id_ordem_venda");
    sql::Query& q = t.Q_Aux;
    if (!ordemVenda.isNull()) {
        q.setSql(textoSql("destino_controle_peca_ordem_venda"));
        q.setParam("id_ordem_venda", ordemVenda.toDouble());
    } else {
        q.setSql(textoSql("destino_controle_peca_interno"));
    }
    q.open();
    if (q.eof()) return false;
    return q.field("utiliza_controle_peca").asFloat() == 1 &&
           t.Q_LinhaProducao.field("desativar_controle_pc_produz").asFloat() == 0;
}

}  // namespace

platform::DateTime DiaProducao(const EstadoLeitura& t) {
    platform::DateTime dia = database::DataHoraServidor().datePart();
    const QString inicio = textoDaLinha(t.Q_Parametros, "hora_inicio_dia").trimmed();
    const QString agora = textoDaLinha(t.Q_Parametros, "hora_transacao").trimmed();
    if (!inicio.isEmpty() && agora < inicio) dia = platform::DateTime(dia.days() - 1);
    return dia;
}

void BuscarOrdemProducao(EstadoLeitura& t, const QString& codigo) {
    if (t.Operacao == "RE") {
        // No order lookup on a reprocessing line; an earlier box's order list must not be reused.
        t.Q_OrdemProducao.close();
        return;
    }
    t.Q_Parametros.close();
    t.Q_Parametros.setParam("codigo_empresa", t.vEmpresa);
    t.Q_Parametros.open();

    const double processo = t.janela.processo.real("id_processo");
    sql::Query& padrao = t.Q_OrdemProducaoDefault;
    padrao.close();
    padrao.setParam("codigo_empresa", t.janela.linha.real("codigo_empresa"));
    padrao.setParam("codigo_produto", codigo);
    padrao.setParam("data", DiaProducao(t));
    padrao.setParam("id_linha_producao", t.vLinhaProducao);
    padrao.setParam("id_processo", processo);
    padrao.open();

    sql::Query* candidatas = &padrao;
    if (!padrao.eof() && !valorDaLinha(padrao, "id_tabela_pcp").isNull() &&
        t.Operacao != "I") {
        t.generica = realDaLinha(padrao, "generica");
    } else {
        sql::Query& prioridade = t.Q_Prioridade_OP;
        prioridade.close();
        prioridade.setParam("id_linha_producao", t.vLinhaProducao);
        prioridade.setParam("codigo_produto", t.FCodigoProduto);
        prioridade.setParam("id_processo", processo);
        prioridade.open();
        if (!prioridade.eof() && !valorDaLinha(prioridade, "id_tabela_pcp").isNull())
            t.generica = realDaLinha(prioridade, "generica");
        candidatas = &prioridade;
    }

    database::LimparClausulaIn(9);
    for (candidatas->first(); !candidatas->eof(); candidatas->next()) {
        const sql::Value id = candidatas->field("id_tabela_pcp").value();
        if (!id.isNull()) database::InserirClausulaIn(9, sql::Value(id.toDouble()));
    }
    candidatas->first();

    t.Q_OrdemProducao.close();
    t.Q_OrdemProducao.setParam("codigo_produto", t.FCodigoProduto);
    t.Q_OrdemProducao.open();
    if (ordemDaLista(t.Q_OrdemProducao) == 0) t.vERRO = kErro0006;
}

void CalcularDatas(EstadoLeitura& t) {
    const sql::Query& d = t.Q_DetalhesProduto;
    t.tipo_movimento = realDaLinha(t.Q_Parametros, "producao");
    const sql::Value producaoItem = comoData(valorDaLinha(d, "data_producao"));
    t.data_producao = producaoItem.isNull() ? sql::Value(DiaProducao(t)) : producaoItem;
    const sql::Value abate = comoData(valorDaLinha(d, "data_abate"));
    t.data_abate = abate.isNull() ? sql::Value(database::DataHoraServidor()) : abate;
    const sql::Value etiqueta = comoData(valorDaLinha(d, "data_etiqueta"));
    t.data_impressa = !etiqueta.isNull() ? etiqueta : !producaoItem.isNull() ? producaoItem : t.data_producao;
    t.p_data = t.data_producao.toDateTime();
}

void CalcularTara(EstadoLeitura& t) {
    t.vUtilizaEmbalagemPlastica = 0;
    t.peso_embalagem_externa = 0;
    t.tara_embalagem = 0;
    t.peso_embalagem_agregado = 0;
    t.taraAgregada = 0;
    t.p_pesoCarretilha = 0;
    t.p_pesoGancheira = 0;
    t.p_tara = 0;
    const sql::Query& d = t.Q_DetalhesProduto;
    if (!d.isOpen() || d.eof()) return;

    sql::Query& q = t.Q_Tara;
    q.close();
    const QString pecas = t.FPecas.trimmed();
    const double qtd = pecas.isEmpty() ? 0 : sql::Value(pecas).toDouble();
    q.setParam("p_qtd_pc", qtd == 0 ? sql::Value() : sql::Value(qtd));
    q.setParam("codigo_produto", valorDaLinha(d, "codigo_produto"));
    q.setParam("id_item_tabela_pcp", valorDaLinha(t.Q_OrdemProducao, "id_item_tabela_pcp"));
    q.open();

    t.vUtilizaEmbalagemPlastica = realDaLinha(q, "utiliza_embalagem_plastica");
    t.peso_embalagem_externa = realDaLinha(q, "peso_embalagem");
    t.tara_embalagem = realDaLinha(q, "tara_embalagem");
    double troca = 0;
    if (t.vUtilizaEmbalagemPlastica == 1) {
        // The plastic wrap stays on the product: the box's packaging weight is exchanged for it.
        t.peso_embalagem_agregado = realDaLinha(q, "peso_embalagem_plastica");
        t.taraAgregada = t.peso_embalagem_externa;
        troca = t.peso_embalagem_externa - t.peso_embalagem_agregado;
    }
    const double taraPrograma = realDaLinha(q, "tara_embalagem_prg");
    t.p_tara = (taraPrograma > 0 ? taraPrograma : realDaLinha(q, "tara_total")) - troca;

    if (textoDaLinha(d, "tipo_classificacao") == "CCO") {
        const double carretilha = realDaLinha(d, "tara_carretilha");
        t.p_pesoCarretilha = carretilha > 0 ? carretilha : realDaLinha(t.Q_Parametros, "tara_carretilha");
        if (realDaLinha(d, "utiliza_gancheira") == 1) {
            const double gancheira = realDaLinha(d, "tara_gancheira");
            t.p_pesoGancheira = gancheira > 0 ? gancheira : realDaLinha(t.Q_Parametros, "tara_gancheira");
        }
    }
    t.p_tara += t.p_pesoCarretilha + t.p_pesoGancheira;
}

void CarregarDetalhesProduto(EstadoLeitura& t, const QString& codigo) {
    if (codigo.isEmpty() || codigo == "0") return;

    // Nothing of an earlier box may stand in for this box's order: a box whose details are
    // missing fails its checks instead of passing with another item's limits or lot.
    t.parametro_lote = 0;
    t.operacao_lote.clear();
    t.numero_lote.clear();
    t.peso_minimo = t.peso_maximo = t.peca_minima = t.peca_maxima = 0;
    t.utilizaControlePC = false;
    t.Q_DetalhesProduto.close();

    BuscarOrdemProducao(t, codigo);
    const double ordem = ordemDaLista(t.Q_OrdemProducao);
    if (ordem == 0) {
        t.vERRO = kErro0006;
        return;
    }
    t.numero_op = valorDaLinha(t.Q_OrdemProducao, "id_tabela_pcp").toString();
    t.vERRO.clear();

    sql::Query& d = t.Q_DetalhesProduto;
    d.setParam("ordem_producao", ordem);
    d.setParam("id_item_tabela_pcp", valorDaLinha(t.Q_OrdemProducao, "id_item_tabela_pcp"));
    d.setParam("codigo_produto", codigo);
    d.setParam("origem", t.Origem);
    d.open();

    sql::Query& item = t.Q_Aux;
    item.setSql(textoSql("item_situacao"));
    item.setParam("id_item_tabela_pcp", valorDaLinha(d, "id_item_tabela_pcp").toInt());
    item.open();
    if (textoDaLinha(item, "situacao") == "C") {
        t.vERRO = kErro0016;
        return;
    }
    t.vIdProcesso = realDaLinha(item, "id_processo");

    t.idioma_padrao = realDaLinha(d, "id_idioma");
    t.FSequencialProduto = textoDaLinha(d, "sequencial_produto");

    if (!d.eof()) {
        if (t.Operacao != "RE" && t.v_origem != "T" && !valorDaLinha(d, "id_parametro_lote").isNull()) {
            t.parametro_lote = realDaLinha(d, "id_parametro_lote");
            t.operacao_lote = textoDaLinha(d, "operacao_lote");
            t.numero_lote = textoDaLinha(d, "numero_lote");
        }
        // Without limits on the item, the product's gross weight gives a generous window.
        const double bruto = realDaLinha(d, "peso_bruto");
        const double maximo = realDaLinha(d, "limite_maximo_peso");
        const double minimo = realDaLinha(d, "limite_minimo_peso");
        t.peso_maximo = maximo > 0 ? maximo : bruto * 1.7;
        t.peso_minimo = minimo > 0 ? minimo : bruto * 0.7;
        t.peca_minima = realDaLinha(d, "qtd_minima_pecas");
        t.peca_maxima = realDaLinha(d, "qtd_maxima_pecas");

        CalcularDatas(t);

        const double dias = realDaLinha(d, "dias_validade");
        const sql::Value validade = comoData(valorDaLinha(d, "data_validade"));
        if (t.Operacao == "RE" || t.Origem == "T") {
            t.data_Validade = somaDias(t.p_data, dias);
        } else if (!validade.isNull()) {
            t.data_Validade = validade;
        } else if (dias > 0) {
            t.data_Validade = somaDias(t.p_data, dias);
        } else {
            const sql::Value doProduto = database::BuscaValor("KORVA_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO",
                                                              QString(), sql::Value(codigo));
            t.data_Validade = doProduto.isNull() ? sql::Value() : somaDias(t.p_data, doProduto.toDouble());
        }
        t.sexo = textoDaLinha(d, "sexo");
    }

    CalcularTara(t);

    t.utilizaControlePC = false;
    if (textoDaLinha(d, "operacao") == "P") {
        try {
            t.utilizaControlePC = utilizaControlePeca(t);
        } catch (const std::exception&) {
            // The destination only switches the control on; failing to read it leaves it off.
            t.utilizaControlePC = false;
        }
    }
}

}  // namespace station
