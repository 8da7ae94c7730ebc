// A demo line holds a shift: it gets unused pre-labels of its own products up to the shift's
// boxes, its open plans cover that many boxes of the heaviest weight and their raw material that
// many pieces, so a long demo or soak tests the line rather than orders that are full.
#include <gtest/gtest.h>

#include "esteira/DemoTurno.h"
#include "labels/PecasRastreaveis.h"
#include "support/PlantFixture.h"

namespace {

class DemoTurnoTest : public PlantFixture {
protected:
    DemoTurnoTest() : PlantFixture(Plant::Demo) {}

    int livres(int linha) {
        return static_cast<int>(one("select count(*) from korva_pcp.pre_etiqueta pe "
                                    " where pe.id_linha_producao = :l and pe.peso_liquido is null "
                                    "   and not exists (select 1 from korva_pcp.producao_automatica pa "
                                    "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta)",
                                    {{"l", linha}})
                                    .toInt());
    }
};

TEST_F(DemoTurnoTest, EachLineGetsAShiftOfPreLabelsAndPlans) {
    constexpr int kCaixas = esteira::kCaixasDeUmTurno;
    for (int linha = 1; linha <= 4; ++linha) {
        SCOPED_TRACE(linha);
        const int antes = livres(linha);
        ASSERT_LT(antes, kCaixas) << "the demo plant already holds a shift; the test shows nothing";
        EXPECT_EQ(esteira::prepararTurno(*connection, linha), kCaixas - antes);
        EXPECT_EQ(livres(linha), kCaixas);
        EXPECT_EQ(esteira::prepararTurno(*connection, linha), 0) << "a second start adds nothing";

        // The new pre-labels are of the line's own products, with the reader's 7-digit code.
        EXPECT_EQ(one("select count(*) from korva_pcp.pre_etiqueta pe where pe.id_linha_producao = :l "
                      "   and (pe.id_alfa <> lpad(pe.id_pre_etiqueta, 7, '0') or pe.sequencial_produto not in "
                      "        (select i.sequencial_produto from korva_pcp.item_tabela_pcp i "
                      "           join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp "
                      "          where t.id_linha_producao = :l))",
                      {{"l", linha}})
                      .toInt(),
                  0);
        // Every open item of the line takes a shift of 30 kg boxes.
        EXPECT_EQ(one("select count(*) from korva_pcp.item_tabela_pcp i "
                      "  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp "
                      " where t.id_linha_producao = :l and i.situacao = 'A' "
                      "   and i.quantidade_produzir < case i.tipo_unidade_medida when 'U' then :n else :n * 30 end",
                      {{"l", linha}, {"n", kCaixas}})
                      .toInt(),
                  0);
        // The piece control lets a shift of one-piece boxes through every open item, on top of
        // what earlier runs boxed.
        const sql::ResultSet itens = connection->execute(
            "select i.id_item_tabela_pcp, p.codigo_produto from korva_pcp.item_tabela_pcp i "
            "  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp "
            "  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto "
            " where t.id_linha_producao = :l and i.situacao = 'A'",
            {{"l", linha}});
        ASSERT_FALSE(itens.rows.empty());
        for (const auto& item : itens.rows)
            EXPECT_GE(labels::pecasRastreaveisRestantes("Data_Base", item[0], item[1].toString()), kCaixas)
                << "item " << item[0].toString().toStdString();
    }
}

// A second shift on the same database: the pieces the first one boxed do not eat into it.
TEST_F(DemoTurnoTest, TheNextShiftGetsRawMaterialOnTopOfWhatWasBoxed) {
    esteira::prepararTurno(*connection, 1);
    exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, id_tabela_pcp, "
         "    quantidade, peso) values (990001, 'T1', 1, 1, 2000, 20)");
    esteira::prepararTurno(*connection, 1);
    EXPECT_GE(labels::pecasRastreaveisRestantes("Data_Base", 11.0, "10101"), esteira::kCaixasDeUmTurno);
}

}  // namespace
