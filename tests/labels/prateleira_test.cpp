// Shelf positions given to new boxes through the label job's step.
#include <utility>
#include <vector>

#include "support/BoxesFixture.h"
#include "labels/AtualizarPrateleira.h"

namespace {

// Oracle's error for a SELECT ... INTO that finds more than one row.
const QString kDuasCaixas = QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows");

// Demo shelves: 1 and 2 hold product 1 (aisle 1), 3 and 4 are loose (aisle 2); 20 positions each,
// position id = shelf * 100 + order.
class PrateleiraTest : public BoxesFixture {
protected:
    void ocupar(int prateleira, int ordem, int caixa = 900) {
        exec("update korva_pcp.item_prateleira set id_lote_entrada = :c where id_prateleira = :p and ordem = :o",
             {{"c", caixa}, {"p", prateleira}, {"o", ordem}});
    }
    labels::JobContext caixa(int id, const QString& tipo, double produto) {
        addBox(id, "B" + QString::number(id), static_cast<int>(produto));
        labels::TEtiqueta e = etiquetaValida();
        e.atualizaPrateleira = true;
        e.tipoPrateleira = tipo;
        e.sequencialProduto = produto;
        e.numeroCaixa = "B" + QString::number(id);
        e.idLoteEntradaGerado = static_cast<double>(id);
        return job(e);
    }
    // "shelf/order" of the box, or "" when it has none.
    QString posicao(int id) {
        const auto rs = query("select id_prateleira, ordem from korva_pcp.item_prateleira where id_lote_entrada = :id",
                              {{"id", id}});
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString() + "/" + rs.rows[0][1].toString();
    }
};

struct CasoPrateleira {
    const char* nome;
    std::vector<std::pair<int, int>> ocupadas;  // shelf, order
    const char* tipo;
    double produto;
    const char* esperado;
};

class PrateleiraCasos : public PrateleiraTest, public ::testing::WithParamInterface<CasoPrateleira> {};

TEST_P(PrateleiraCasos, PlacesTheBox) {
    for (const auto& [prateleira, ordem] : GetParam().ocupadas) ocupar(prateleira, ordem);
    auto j = caixa(1, GetParam().tipo, GetParam().produto);

    EXPECT_TRUE(labels::AtualizarPrateleira(j));

    EXPECT_EQ(posicao(1), QString(GetParam().esperado));
    EXPECT_TRUE(j.validouEtq);
    EXPECT_TRUE(mensagens().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Posicoes, PrateleiraCasos,
    ::testing::Values(
        CasoPrateleira{"EmptyProductShelvesStartAtTheFirst", {}, "P", 1, "1/1"},
        CasoPrateleira{"ContinuesAfterTheHighestOccupiedOrder", {{2, 6}}, "P", 1, "1/7"},
        // The last position of shelf 2 holds a box: the lowest free order is filled.
        CasoPrateleira{"FullSetFillsTheLowestFreeOrder", {{2, 20}, {1, 1}, {2, 1}, {2, 2}}, "P", 1, "1/2"},
        // Each shelf offers its own lowest free order; the first shelf by aisle and number wins.
        CasoPrateleira{"FullSetTakesTheFirstShelfsLowestFreeOrder", {{1, 20}, {1, 1}, {1, 2}}, "P", 1, "1/3"},
        CasoPrateleira{"LooseShelvesIgnoreProductShelves", {{1, 9}}, "A", 0, "3/1"},
        CasoPrateleira{"LooseShelvesContinue", {{4, 3}}, "A", 0, "3/4"},
        CasoPrateleira{"UnknownKindChangesNothing", {}, "X", 1, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(PrateleiraTest, NoFreePositionAtTheTargetOrderLeavesTheBoxWithout) {
    exec("insert into korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) "
         "values (9, 1, 5, 2)");
    exec("insert into korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) "
         "values (901, 9, 2, 905), (902, 9, 1, NULL)");
    auto j = caixa(1, "P", 2);

    EXPECT_TRUE(labels::AtualizarPrateleira(j));

    EXPECT_EQ(posicao(1), QString());
    EXPECT_TRUE(j.validouEtq);
}

TEST_F(PrateleiraTest, UnknownKindLeavesEveryShelfAlone) {
    auto j = caixa(1, "x", 1);
    EXPECT_TRUE(labels::AtualizarPrateleira(j));
    EXPECT_EQ(count("select count(*) from korva_pcp.item_prateleira where id_lote_entrada is not null"), 0);
}

TEST_F(PrateleiraTest, BoxNumberOfTwoBoxesCancelsTheJobsBoxAndTellsTheOperator) {
    auto j = caixa(801, "P", 1);
    addBox(802, "B801");  // a second box with the same number

    EXPECT_FALSE(labels::AtualizarPrateleira(j));

    EXPECT_FALSE(j.validouEtq);  // no label for a box that is gone
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = 801"), 0);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = 802"), 1);
    EXPECT_EQ(count("select count(*) from korva_pcp.item_prateleira where id_lote_entrada is not null"), 0);
    const QString motivo = one("select motivo from korva_pcp.lote_entrada_cancelamento where id_lote_entrada = 801").toString();
    EXPECT_EQ(motivo, "01-" + kDuasCaixas);
    // The standard message window names the shelf failure and carries the database's text.
    const auto m = mensagens();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, platform::MessageKind::Standard);
    EXPECT_EQ(m[0].text, "Problemas ao atualizar a prateleira da caixa B801! \r" + kDuasCaixas);
    EXPECT_EQ(m[0].fontSize, 12);
    EXPECT_TRUE(m[0].errorSound);
}

TEST_F(PrateleiraTest, FailureOnACallersBoxKeepsTheBoxAndTheLabel) {
    auto j = caixa(801, "P", 1);
    j.etiqueta.geraLoteEntrada = false;
    addBox(802, "B801");

    EXPECT_FALSE(labels::AtualizarPrateleira(j));

    EXPECT_TRUE(j.validouEtq);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where numero_caixa = 'B801'"), 2);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada_cancelamento"), 0);
    EXPECT_EQ(mensagens().size(), 1u);
}

}  // namespace
