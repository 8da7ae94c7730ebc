#include "DemoTurno.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "sql/Connection.h"

namespace esteira {

namespace {

// A box of the demo weighs at most 30 kg; a plan in boxes ("U") counts boxes.
constexpr double kKgPorCaixa = 30;

// The deboning weighings behind the line's plans cover the pieces already boxed for each plan
// and a shift of one-piece boxes more (copies of each production order's first weighing), so
// the piece control does not stop the line half-way through the shift.
void garantirMateriaPrima(sql::Connection& conexao, int linha, int caixas) {
    const sql::ResultSet ordens = conexao.execute(
        QStringLiteral("select op.id_ordem_producao, "
                       "       (select count(*) from korva_pec.pesagem_desossa pd "
                       "         where pd.id_ordem_producao = op.id_ordem_producao) cabecas, "
                       "       (select nvl(sum(le.quantidade), 0) from korva_pcp.lote_entrada le "
                       "         where le.id_tabela_pcp = op.id_tabela_pcp) pecas, "
                       "       (select min(pd.id_pesagem_desossa) from korva_pec.pesagem_desossa pd "
                       "         where pd.id_ordem_producao = op.id_ordem_producao) modelo "
                       "  from korva_pcp.ordem_producao op "
                       "  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp "
                       " where t.id_linha_producao = :linha"),
        {{QStringLiteral("linha"), linha}});
    const sql::ResultSet topo =
        conexao.execute(QStringLiteral("select max(id_pesagem_desossa) from korva_pec.pesagem_desossa"), {});
    std::int64_t proxima = topo.rows.empty() ? 0 : topo.rows.front().front().toInt();
    for (const auto& ordem : ordens.rows) {
        if (ordem[3].isNull()) continue;  // no weighing to copy
        const std::int64_t faltam = ordem[2].toInt() + caixas - ordem[1].toInt();
        for (std::int64_t i = 0; i < faltam; ++i) {
            ++proxima;
            conexao.execute(
                QStringLiteral("insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, "
                               "    sequencial_produto, peso, data_pesagem) "
                               "select :nova, id_ordem_producao, sequencial_produto, peso, data_pesagem "
                               "  from korva_pec.pesagem_desossa where id_pesagem_desossa = :modelo"),
                {{QStringLiteral("nova"), proxima}, {QStringLiteral("modelo"), ordem[3]}});
        }
    }
}

}  // namespace

int prepararTurno(sql::Connection& conexao, int linha, int caixas) {
    const sql::Param pLinha{QStringLiteral("linha"), linha};
    const sql::ResultSet livres = conexao.execute(
        QStringLiteral("select count(*) from korva_pcp.pre_etiqueta pe "
                       " where pe.id_linha_producao = :linha and pe.peso_liquido is null "
                       "   and not exists (select 1 from korva_pcp.producao_automatica pa "
                       "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta)"),
        {pLinha});
    const int faltam = caixas - (livres.rows.empty() ? 0 : livres.rows.front().front().toInt());
    int novas = 0;
    sql::Transaction tx(conexao);
    if (faltam > 0) {
        // The line's first pre-labels, whose products cycle as the line's do.
        sql::ResultSet modelos = conexao.execute(
            QStringLiteral("select id_pre_etiqueta from korva_pcp.pre_etiqueta where id_linha_producao = :linha "
                           "order by id_pre_etiqueta"),
            {pLinha});
        if (modelos.rows.size() > 6) modelos.rows.resize(6);
        const sql::ResultSet topo =
            conexao.execute(QStringLiteral("select max(id_pre_etiqueta) from korva_pcp.pre_etiqueta"), {});
        std::int64_t proxima = topo.rows.empty() ? 0 : topo.rows.front().front().toInt();
        for (; novas < faltam && !modelos.rows.empty(); ++novas) {
            ++proxima;
            conexao.execute(
                QStringLiteral("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, codigo_empresa, "
                               "    id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, "
                               "    ultima_etiqueta_lote) "
                               "select :nova, :alfa, codigo_empresa, id_linha_producao, sequencial_produto, "
                               "       data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote "
                               "  from korva_pcp.pre_etiqueta where id_pre_etiqueta = :modelo"),
                {{QStringLiteral("nova"), proxima},
                 {QStringLiteral("alfa"), QStringLiteral("%1").arg(proxima, 7, 10, QLatin1Char('0'))},
                 {QStringLiteral("modelo"), modelos.rows[static_cast<std::size_t>(novas) % modelos.rows.size()]
                                                 .front()
                                                 .toInt()}});
        }
    }
    conexao.execute(QStringLiteral("update korva_pcp.item_tabela_pcp "
                                   "   set quantidade_produzir = case tipo_unidade_medida when 'U' then :caixas "
                                   "                                                      else :kg end "
                                   " where situacao = 'A' "
                                   "   and quantidade_produzir < case tipo_unidade_medida when 'U' then :caixas "
                                   "                                                      else :kg end "
                                   "   and id_tabela_pcp in (select id_tabela_pcp from korva_pcp.tabela_pcp "
                                   "                          where id_linha_producao = :linha)"),
                    {pLinha, {QStringLiteral("caixas"), caixas}, {QStringLiteral("kg"), caixas * kKgPorCaixa}});
    garantirMateriaPrima(conexao, linha, caixas);
    tx.commit();
    return novas;
}

}  // namespace esteira
