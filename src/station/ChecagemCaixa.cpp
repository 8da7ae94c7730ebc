#include "station/ChecagemCaixa.h"

#include <exception>
#include <optional>

#include "labels/PecasRastreaveis.h"
#include "devices/TextoParaNumero.h"
#include "station/LeituraNumero.h"
#include "station/RegistroConsulta.h"

namespace station {

ErroCaixa ChecarLinha(ExecucaoLeitura& e, int linha, int& imprimeEtiquetaErro) {
    sql::Query& q = e.Q_LinhaProducao;
    q.close();
    q.setParam("id_linha_producao", linha);
    q.open();
    if (q.eof()) return kErro0014;
    imprimeEtiquetaErro = static_cast<int>(q.field("IMPRIME_ETIQUETA_ERRO").asInteger());
    return {};
}

void ChecarLeitura(ExecucaoLeitura& e, Caixa& c, bool exigePecas) {
    const Leitura& l = c.leitura;
    // A field that is not what its rule asks for is an unreadable pre-label, weight or piece
    // count: the box fails with that field's error, the line goes on.
    c.FCodigoProduto = Leitura::produtoLegivel(l.produto) ? sql::numberToText(lerNumero(l.produto)) : QString();
    if (c.FCodigoProduto.isEmpty() || c.FCodigoProduto == QLatin1String("0")) {
        c.vERRO = kErro0001;
        return;
    }
    c.FNumeroCaixa = l.preEtiqueta;
    if (!Leitura::preEtiquetaLegivel(c.FNumeroCaixa) || c.FNumeroCaixa == QLatin1String("0000000000")) {
        c.vERRO = kErro0001;
        return;
    }
    const double preEtiqueta = lerNumero(c.FNumeroCaixa);

    sql::Query& aux = e.Q_Aux;
    aux.close();
    aux.setSql(textoSql(QStringLiteral("caixa_ja_utilizada")));
    aux.setParam("id_pre_etiqueta", devices::TextoParaNumero(c.FNumeroCaixa, 0));
    aux.open();
    if (!aux.eof()) {
        c.vERRO = kErro0005;
        return;
    }

    aux.close();
    aux.setSql(textoSql(QStringLiteral("pre_etiqueta_linha")));
    aux.setParam("id_pre_etiqueta", preEtiqueta);
    aux.open();
    if (aux.eof()) {
        c.vERRO = kErro0004;
        return;
    }
    c.vLinhaProducao = static_cast<int>(aux.field("ID_LINHA_PRODUCAO").asInteger());
    c.vEmpresa = aux.field("CODIGO_EMPRESA").asFloat();
    const bool amostraPendente =
        aux.field("AMOSTRA").asString() == QLatin1String("S") && aux.field("DATA_COLETA_AMOSTRA").isNull();
    c.vERRO = ChecarLinha(e, c.vLinhaProducao, c.vImprimiEtiquetaErro);
    // An uncollected sample wins over a line that is not automated.
    if (amostraPendente) c.vERRO = kErro0018;
    if (!c.vERRO.vazio()) return;

    aux.close();
    aux.setSql(textoSql(QStringLiteral("empresa_sif")));
    aux.setParam("codigo_empresa", c.vEmpresa);
    aux.open();
    c.codigoSIF = aux.eof() ? 0 : static_cast<int>(aux.field("SIF").asInteger());

    c.FTemperatura = l.temperatura;
    c.FTipoLinha = l.tipoLinha;
    c.FPeso = l.gramas;
    const std::optional<double> gramas = l.pesoGramas();
    c.Peso_Gravar = gramas ? *gramas / 1000.0 : 0;
    if (c.Peso_Gravar <= 0) {
        c.vERRO = kErro0002;
        return;
    }

    // A blank count is no pieces, unless the line's source always sends them.
    c.FPecas = l.pecas;
    const std::optional<int> pecas = l.quantidadePecas();
    if (!pecas || (exigePecas && (l.pecasEmBranco() || *pecas == 0))) c.vERRO = kErro0010;
}

void ChecarCaixa(ExecucaoLeitura& e, Caixa& c) {
    if (!c.vERRO.vazio()) return;
    const double pecas = Leitura::numeroPecas(c.FPecas);
    if (pecas < c.peca_minima) {
        c.vERRO = kErro0011;
        return;
    }
    if (pecas > c.peca_maxima) {
        c.vERRO = kErro0012;
        return;
    }

    c.Peso_Gravar -= c.p_tara;

    const sql::Query& d = e.Q_DetalhesProduto;
    if (realDaLinha(d, "permite_peso_padrao") == 1 && valorDaLinha(d, "tipo_peso_padrao").toString() == "V") {
        // Standard weight: the box is recorded and printed at the product's net weight; the
        // weighed one is kept for the record.
        const double padrao = realDaLinha(d, "peso_liquido");
        c.vPesoPadraoReal = c.Peso_Gravar;
        c.pesopadraoMinimo = padrao - realDaLinha(d, "variacao_peso_padrao_minimo");
        c.pesopadraoMaximo = padrao + realDaLinha(d, "variacao_peso_padrao_maximo");
        if (c.Peso_Gravar < c.pesopadraoMinimo || c.Peso_Gravar > c.pesopadraoMaximo) {
            c.vERRO = kErro0015;
            return;
        }
        c.Peso_Gravar = padrao;
    } else if (c.Peso_Gravar < c.peso_minimo) {
        c.vERRO = kErro0008;
        return;
    } else if (c.Peso_Gravar > c.peso_maximo) {
        c.vERRO = kErro0009;
        return;
    }

    const QString codigo = c.FCodigoProduto.trimmed();
    if (!codigo.isEmpty() && c.utilizaControlePC) {
        const double restantes =
            labels::pecasRastreaveisRestantes(QStringLiteral("Data_Base"), valorDaLinha(d, "id_item_tabela_pcp"), codigo);
        if (pecas > restantes) c.vERRO = kErro0017;
    }
}

void VerificaQuantidadeProduzida(ExecucaoLeitura& e, Caixa& c) {
    sql::Query& q = e.Q_Aux;
    q.setSql(textoSql("quantidade_produzida_item"));
    q.setParam("id_item_tabela_pcp", valorDaLinha(e.Q_DetalhesProduto, "id_item_tabela_pcp"));
    q.setParam("codigo_produto", c.FCodigoProduto);
    q.open();
    if (q.eof()) return;
    // What the window shows of the item: the values read here, no statement of its own.
    const sql::Query& d = e.Q_DetalhesProduto;
    c.progresso = ProgressoItem{realDaLinha(d, "id_item_tabela_pcp"), textoDaLinha(d, "id_tabela_pcp"),
                                c.FCodigoProduto, q.field("quantidade_produzida").asFloat(),
                                q.field("quantidade_produzir").asFloat(), realDaLinha(d, "quantidade_produzir"),
                                textoDaLinha(d, "tipo_unidade_medida") == QLatin1String("U")};
    if (q.field("quantidade_produzir").asFloat() > q.field("quantidade_produzida").asFloat()) return;
    const sql::Value item = valorDaLinha(e.Q_DetalhesProduto, "id_item_tabela_pcp");
    const sql::Value sequencial = q.field("sequencial_produto").value();
    q.setSql(textoSql("concluir_item"));
    q.setParam("id_item_tabela_pcp", item);
    q.setParam("sequencial_produto", sequencial);
    q.exec();
}

double SugerePesoPadrao(const sql::Value& codigoProduto) {
    try {
        sql::Query q;
        q.setSql(textoSql("peso_padrao_produto"));
        q.setParam("codigo_produto", codigoProduto);
        q.open();
        return q.eof() ? 0.0 : q.field("peso_liquido").asFloat();
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace station
