#include "labels/PecasRastreaveis.h"

#include "labels/ValoresCaixa.h"

namespace labels {

double pecasRastreaveisRestantes(const QString& banco, const sql::Value& idItemTabelaPcp, const QString& codigoProduto) {
    sql::Query q = comandoSql(banco, "rastreio_pecas_restantes",
                              {{"ID_ITEM_TABELA_PCP", comoNumero(idItemTabelaPcp)}, {"CODIGO_PRODUTO", codigoProduto}});
    q.open();
    // An empty result reads as 0, as a missing sum does.
    return q.field("QUANTIDADE_PC_RESTANTE").asFloat();
}

}  // namespace labels
