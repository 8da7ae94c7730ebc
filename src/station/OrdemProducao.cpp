/*
 * Turns a box's product code into its order, lot, limits, dates, expiry, tare and piece control.
 * CarregarDetalhesProduto drives the work: BuscarOrdemProducao finds the order, its id opens the
 * item's details, and CalcularDatas and CalcularTara derive their values from that row. Results
 * gather in the Caixa, while the queries in e stay open because later steps read their current
 * rows, which makes the order of the calls matter. An order problem goes into c.vERRO and ends the
 * sequence early.
 */
#include "station/OrdemProducao.h"

#include <exception>

#include "database/Korva.h"
#include "station/ErroCaixa.h"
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

// The destination comes from the sales order when the item has one, otherwise from the internal
// statement. Control is on only when the destination asks for it (1) and the line does not switch
// it off (0); no destination row means off.
bool utilizaControlePeca(ExecucaoLeitura& e) {
    const sql::Value ordemVenda = valorDaLinha(e.Q_DetalhesProduto, "id_ordem_venda");
    sql::Query& q = e.Q_Aux;
    if (!ordemVenda.isNull()) {
        q.setSql(textoSql("destino_controle_peca_ordem_venda"));
        q.setParam("id_ordem_venda", ordemVenda.toDouble());
    } else {
        q.setSql(textoSql("destino_controle_peca_interno"));
    }
    q.open();
    if (q.eof()) return false;
    return q.field("utiliza_controle_peca").asFloat() == 1 &&
           e.Q_LinhaProducao.field("desativar_controle_pc_produz").asFloat() == 0;
}

}  // namespace

platform::DateTime DiaProducao(const ExecucaoLeitura& e) {
    platform::DateTime dia = database::DataHoraServidor().datePart();
    const QString inicio = textoDaLinha(e.Q_Parametros, "hora_inicio_dia").trimmed();
    const QString agora = textoDaLinha(e.Q_Parametros, "hora_transacao").trimmed();
    // The hours are compared as text, so both must share one zero-padded format: with a start of
    // "06:00", a box at "05:30" belongs to the day before. An empty start hour keeps the server's
    // date.
    if (!inicio.isEmpty() && agora < inicio) dia = platform::DateTime(dia.days() - 1);
    return dia;
}

void BuscarOrdemProducao(ExecucaoLeitura& e, Caixa& c, const QString& codigo) {
    if (c.Operacao == "RE") {
        // No order lookup on a reprocessing line; an earlier box's order list must not be reused.
        e.Q_OrdemProducao.close();
        return;
    }
    // Reopened ahead of the default order's statement, because DiaProducao reads the start and
    // transaction hours from this row.
    e.Q_Parametros.close();
    e.Q_Parametros.setParam("codigo_empresa", c.vEmpresa);
    e.Q_Parametros.open();

    const double processo = e.janela.processo.real("id_processo");
    sql::Query& padrao = e.Q_OrdemProducaoDefault;
    padrao.close();
    padrao.setParam("codigo_empresa", e.janela.linha.real("codigo_empresa"));
    padrao.setParam("codigo_produto", codigo);
    padrao.setParam("data", DiaProducao(e));
    padrao.setParam("id_linha_producao", c.vLinhaProducao);
    padrao.setParam("id_processo", processo);
    padrao.open();

    sql::Query* candidatas = &padrao;
    // The default order counts only when its row carries an order id. Operation "I" goes to the
    // priority list even when a default order exists.
    if (!padrao.eof() && !valorDaLinha(padrao, "id_tabela_pcp").isNull() &&
        c.Operacao != "I") {
        c.generica = realDaLinha(padrao, "generica");
    } else {
        sql::Query& prioridade = e.Q_Prioridade_OP;
        prioridade.close();
        prioridade.setParam("id_linha_producao", c.vLinhaProducao);
        prioridade.setParam("codigo_produto", c.FCodigoProduto);
        prioridade.setParam("id_processo", processo);
        prioridade.open();
        if (!prioridade.eof() && !valorDaLinha(prioridade, "id_tabela_pcp").isNull())
            c.generica = realDaLinha(prioridade, "generica");
        // Taken even when it has no row; the loop below then inserts nothing into list 9.
        candidatas = &prioridade;
    }

    // List 9 is emptied first, so that only this box's candidates are in it when Q_OrdemProducao
    // is opened.
    database::LimparClausulaIn(9);
    for (candidatas->first(); !candidatas->eof(); candidatas->next()) {
        const sql::Value id = candidatas->field("id_tabela_pcp").value();
        if (!id.isNull()) database::InserirClausulaIn(9, sql::Value(id.toDouble()));
    }
    candidatas->first();

    e.Q_OrdemProducao.close();
    e.Q_OrdemProducao.setParam("codigo_produto", c.FCodigoProduto);
    e.Q_OrdemProducao.open();
    // No row and a null id both read as 0, so either one ends in kErro0006.
    if (ordemDaLista(e.Q_OrdemProducao) == 0) c.vERRO = kErro0006;
}

void CalcularDatas(ExecucaoLeitura& e, Caixa& c) {
    const sql::Query& d = e.Q_DetalhesProduto;
    c.tipo_movimento = realDaLinha(e.Q_Parametros, "producao");
    const sql::Value producaoItem = comoData(valorDaLinha(d, "data_producao"));
    // An item without a production date takes the plant's day, which before the start hour is
    // yesterday; a missing slaughter date takes the server's date with its time.
    c.data_producao = producaoItem.isNull() ? sql::Value(DiaProducao(e)) : producaoItem;
    const sql::Value abate = comoData(valorDaLinha(d, "data_abate"));
    c.data_abate = abate.isNull() ? sql::Value(database::DataHoraServidor()) : abate;
    const sql::Value etiqueta = comoData(valorDaLinha(d, "data_etiqueta"));
    // The printed date falls back to the production date, so an item with no dates at all gets
    // DiaProducao in both.
    c.data_impressa = !etiqueta.isNull() ? etiqueta : !producaoItem.isNull() ? producaoItem : c.data_producao;
    // CarregarDetalhesProduto counts the expiry from p_data, so it must be set before that.
    c.p_data = c.data_producao.toDateTime();
}

void CalcularTara(ExecucaoLeitura& e, Caixa& c) {
    // Zeroed before the early return, so a box without details does not keep the tares of an
    // earlier calculation.
    c.vUtilizaEmbalagemPlastica = 0;
    c.peso_embalagem_externa = 0;
    c.tara_embalagem = 0;
    c.peso_embalagem_agregado = 0;
    c.taraAgregada = 0;
    c.p_pesoCarretilha = 0;
    c.p_pesoGancheira = 0;
    c.p_tara = 0;
    const sql::Query& d = e.Q_DetalhesProduto;
    if (!d.isOpen() || d.eof()) return;

    sql::Query& q = e.Q_Tara;
    q.close();
    const QString pecas = c.FPecas.trimmed();
    const double qtd = pecas.isEmpty() ? 0 : sql::Value(pecas).toDouble();
    // A piece count of 0 goes to the statement as null, the same as an empty one.
    q.setParam("p_qtd_pc", qtd == 0 ? sql::Value() : sql::Value(qtd));
    q.setParam("codigo_produto", valorDaLinha(d, "codigo_produto"));
    q.setParam("id_item_tabela_pcp", valorDaLinha(e.Q_OrdemProducao, "id_item_tabela_pcp"));
    q.open();

    c.vUtilizaEmbalagemPlastica = realDaLinha(q, "utiliza_embalagem_plastica");
    c.peso_embalagem_externa = realDaLinha(q, "peso_embalagem");
    c.tara_embalagem = realDaLinha(q, "tara_embalagem");
    double troca = 0;
    if (c.vUtilizaEmbalagemPlastica == 1) {
        // The plastic wrap stays on the product: the box's packaging weight is exchanged for it.
        c.peso_embalagem_agregado = realDaLinha(q, "peso_embalagem_plastica");
        c.taraAgregada = c.peso_embalagem_externa;
        troca = c.peso_embalagem_externa - c.peso_embalagem_agregado;
    }
    const double taraPrograma = realDaLinha(q, "tara_embalagem_prg");
    // A programmed tare above 0 wins over tara_total, and the exchange comes off whichever is
    // used. With a tara_total of 1.2, packaging of 0.8 and plastic of 0.1, troca is 0.7 and the
    // tare is 0.5.
    c.p_tara = (taraPrograma > 0 ? taraPrograma : realDaLinha(q, "tara_total")) - troca;

    // Only "CCO" items carry these extra weights. The item's own value is preferred and
    // Q_Parametros fills in when it is not above 0; the gancheira also needs its flag at 1. A tare
    // of 0.5 with weights of 2 and 1 ends as 3.5.
    if (textoDaLinha(d, "tipo_classificacao") == "CCO") {
        const double carretilha = realDaLinha(d, "tara_carretilha");
        c.p_pesoCarretilha = carretilha > 0 ? carretilha : realDaLinha(e.Q_Parametros, "tara_carretilha");
        if (realDaLinha(d, "utiliza_gancheira") == 1) {
            const double gancheira = realDaLinha(d, "tara_gancheira");
            c.p_pesoGancheira = gancheira > 0 ? gancheira : realDaLinha(e.Q_Parametros, "tara_gancheira");
        }
    }
    c.p_tara += c.p_pesoCarretilha + c.p_pesoGancheira;
}

void CarregarDetalhesProduto(ExecucaoLeitura& e, Caixa& c, const QString& codigo) {
    if (codigo.isEmpty() || codigo == "0") return;

    // Nothing of an earlier box may stand in for this box's order: a box whose details are
    // missing fails its checks instead of passing with another item's limits or lot.
    c.parametro_lote = 0;
    c.operacao_lote.clear();
    c.numero_lote.clear();
    c.peso_minimo = c.peso_maximo = c.peca_minima = c.peca_maxima = 0;
    c.utilizaControlePC = false;
    e.Q_DetalhesProduto.close();

    BuscarOrdemProducao(e, c, codigo);
    const double ordem = ordemDaLista(e.Q_OrdemProducao);
    // This return and the one for kErro0016 skip the dates and tares, so c.vERRO must be looked at
    // before those fields are used.
    if (ordem == 0) {
        c.vERRO = kErro0006;
        return;
    }
    c.numero_op = valorDaLinha(e.Q_OrdemProducao, "id_tabela_pcp").toString();
    // An order was found, so an error c carried in from before is dropped here.
    c.vERRO = {};

    sql::Query& d = e.Q_DetalhesProduto;
    d.setParam("ordem_producao", ordem);
    d.setParam("id_item_tabela_pcp", valorDaLinha(e.Q_OrdemProducao, "id_item_tabela_pcp"));
    d.setParam("codigo_produto", codigo);
    d.setParam("origem", c.Origem);
    d.open();

    // Q_Aux is shared: utilizaControlePeca below puts another statement in it, so the item's
    // status and process must be read before that call.
    sql::Query& item = e.Q_Aux;
    item.setSql(textoSql("item_situacao"));
    item.setParam("id_item_tabela_pcp", valorDaLinha(d, "id_item_tabela_pcp").toInt());
    item.open();
    if (textoDaLinha(item, "situacao") == "C") {
        c.vERRO = kErro0016;
        return;
    }
    c.vIdProcesso = realDaLinha(item, "id_processo");

    c.idioma_padrao = realDaLinha(d, "id_idioma");
    c.FSequencialProduto = textoDaLinha(d, "sequencial_produto");

    if (!d.eof()) {
        // The lot is taken over only when the item has a lot parameter; otherwise the lot fields
        // stay empty as reset above.
        if (c.Operacao != "RE" && c.v_origem != "T" && !valorDaLinha(d, "id_parametro_lote").isNull()) {
            c.parametro_lote = realDaLinha(d, "id_parametro_lote");
            c.operacao_lote = textoDaLinha(d, "operacao_lote");
            c.numero_lote = textoDaLinha(d, "numero_lote");
        }
        // Without limits on the item, the product's gross weight gives a generous window.
        const double bruto = realDaLinha(d, "peso_bruto");
        const double maximo = realDaLinha(d, "limite_maximo_peso");
        const double minimo = realDaLinha(d, "limite_minimo_peso");
        // Each limit falls back on its own. A gross weight of 20 gives a window of 14 to 34; if
        // only a maximum of 25 is set, the window is 14 to 25.
        c.peso_maximo = maximo > 0 ? maximo : bruto * 1.7;
        c.peso_minimo = minimo > 0 ? minimo : bruto * 0.7;
        c.peca_minima = realDaLinha(d, "qtd_minima_pecas");
        c.peca_maxima = realDaLinha(d, "qtd_maxima_pecas");

        CalcularDatas(e, c);

        const double dias = realDaLinha(d, "dias_validade");
        const sql::Value validade = comoData(valorDaLinha(d, "data_validade"));
        // Order of choice: for "RE" or origin "T" the days are counted from the production date
        // and the item's own expiry is ignored; otherwise the item's expiry date wins, then its
        // days. A p_data of 10 March with 30 days gives 9 April.
        if (c.Operacao == "RE" || c.Origem == "T") {
            c.data_Validade = somaDias(c.p_data, dias);
        } else if (!validade.isNull()) {
            c.data_Validade = validade;
        } else if (dias > 0) {
            c.data_Validade = somaDias(c.p_data, dias);
        } else {
            // Last resort is the product's own number of days; when that is null too, the expiry
            // stays null.
            const sql::Value doProduto = database::BuscaValor("KORVA_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO",
                                                              QString(), sql::Value(codigo));
            c.data_Validade = doProduto.isNull() ? sql::Value() : somaDias(c.p_data, doProduto.toDouble());
        }
        c.sexo = textoDaLinha(d, "sexo");
    }

    // Called even when the details have no row, since it then sets the tares to 0.
    CalcularTara(e, c);

    c.utilizaControlePC = false;
    if (textoDaLinha(d, "operacao") == "P") {
        try {
            c.utilizaControlePC = utilizaControlePeca(e);
        } catch (const std::exception&) {
            // The destination only switches the control on; failing to read it leaves it off.
            c.utilizaControlePC = false;
        }
    }
}

}  // namespace station
