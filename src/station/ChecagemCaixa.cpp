#include "station/ChecagemCaixa.h"

#include <exception>

#include "labels/PecasRastreaveis.h"
#include "station/ErrosCaixa.h"
#include "station/RegistroConsulta.h"

namespace station {

void ChecarCaixa(EstadoLeitura& t) {
    if (!t.vERRO.isEmpty()) return;
    const double pecas = sql::Value(t.FPecas.trimmed()).toDouble();
    if (pecas < t.peca_minima) {
        t.vERRO = kErro0011;
        return;
    }
    if (pecas > t.peca_maxima) {
        t.vERRO = kErro0012;
        return;
    }

    t.Peso_Gravar -= t.p_tara;

    const sql::Query& d = t.Q_DetalhesProduto;
    if (realDaLinha(d, "permite_peso_padrao") == 1 && valorDaLinha(d, "tipo_peso_padrao").toString() == "V") {
        // Standard weight: the box is recorded and printed at the product's net weight; the
        // weighed one is kept for the record.
        const double padrao = realDaLinha(d, "peso_liquido");
        t.vPesoPadraoReal = t.Peso_Gravar;
        t.pesopadraoMinimo = padrao - realDaLinha(d, "variacao_peso_padrao_minimo");
        t.pesopadraoMaximo = padrao + realDaLinha(d, "variacao_peso_padrao_maximo");
        if (t.Peso_Gravar < t.pesopadraoMinimo || t.Peso_Gravar > t.pesopadraoMaximo) {
            t.vERRO = kErro0015;
            return;
        }
        t.Peso_Gravar = padrao;
    } else if (t.Peso_Gravar < t.peso_minimo) {
        t.vERRO = kErro0008;
        return;
    } else if (t.Peso_Gravar > t.peso_maximo) {
        t.vERRO = kErro0009;
        return;
    }

    const QString codigo = t.FCodigoProduto.trimmed();
    if (!codigo.isEmpty() && t.utilizaControlePC) {
        const double restantes =
            labels::pecasRastreaveisRestantes(QStringLiteral("Data_Base"), valorDaLinha(d, "id_item_tabela_pcp"), codigo);
        if (pecas > restantes) t.vERRO = kErro0017;
    }
}

void VerificaQuantidadeProduzida(EstadoLeitura& t) {
    sql::Query& q = t.Q_Aux;
    q.setSql(textoSql("quantidade_produzida_item"));
    q.setParam("id_item_tabela_pcp", valorDaLinha(t.Q_DetalhesProduto, "id_item_tabela_pcp"));
    q.setParam("codigo_produto", t.FCodigoProduto);
    q.open();
    if (q.eof()) return;
    if (q.field("quantidade_produzir").asFloat() > q.field("quantidade_produzida").asFloat()) return;
    const sql::Value item = valorDaLinha(t.Q_DetalhesProduto, "id_item_tabela_pcp");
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
