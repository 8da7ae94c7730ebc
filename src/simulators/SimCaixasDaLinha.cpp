#include "simulators/SimCaixasDaLinha.h"

#include "sql/Connection.h"

namespace simulators {

std::vector<SimCaixa> simCaixasDaLinha(sql::Connection& conexao, qint64 linha) {
    const sql::ResultSet rs = conexao.execute(QStringLiteral(
        "select pe.id_pre_etiqueta, pe.id_alfa, p.codigo_produto, p.peso_bruto "
        "  from korva_pcp.pre_etiqueta pe "
        "  join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto "
        " where pe.id_linha_producao = :linha "
        // A pre-label weighed into a lot by a box whose record never came (the station killed
        // in between) reads again, as the station takes it.
        "   and (pe.peso_liquido is null or pe.id_lote_separacao is not null) "
        "   and not exists (select 1 from korva_pcp.producao_automatica pa "
        "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta) "
        " order by pe.id_pre_etiqueta"),
        {{QStringLiteral("linha"), static_cast<std::int64_t>(linha)}});
    std::vector<SimCaixa> caixas;
    caixas.reserve(rs.rows.size());
    for (const auto& r : rs.rows) caixas.push_back({r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toDouble()});
    return caixas;
}


}  // namespace simulators
