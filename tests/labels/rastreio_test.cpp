// Traceability: the pieces the raw material still allows, the balance of a traced reception and
// the balance left for raw-material returns.
#include "support/BoxesFixture.h"
#include "labels/PecasRastreaveis.h"
#include "labels/RastreioOrigem.h"
#include "labels/ValidacaoEtiqueta.h"

namespace {

using labels::ValidarEtiqueta;

class RastreioTest : public BoxesFixture {
protected:
    // The demo's own deboning weighings would add to the heads these tests count.
    void SetUp() override {
        BoxesFixture::SetUp();
        exec("delete from korva_pec.pesagem_desossa");
    }
    // Deboning weighings of a product on a production order.
    void pesagens(int ordemProducao, int produto, int quantas, double peso = 100) {
        for (int i = 0; i < quantas; ++i)
            exec("insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
                 "values ((select ifnull(max(id_pesagem_desossa), 0) + 1 from korva_pec.pesagem_desossa), :o, :p, :peso)",
                 {{"o", ordemProducao}, {"p", produto}, {"peso", peso}});
    }
    void ordemProducao(int id, int ordem, int linha) {
        exec("insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) values (:id, :o, :l)",
             {{"id", id}, {"o", ordem}, {"l", linha}});
    }
    std::vector<platform::RecordedMessage> validar(const labels::TEtiqueta& e, bool* valida = nullptr) {
        platform::clearRecordedMessages();
        auto j = job(e);
        ValidarEtiqueta(j);
        if (valida) *valida = j.validouEtq;
        return mensagens();
    }
    double restantes() { return labels::pecasRastreaveisRestantes("Data_Base", 11, "10101"); }
};

// Order 1 (item 11, product 1 of group 1) with every kind of entry and exit of pieces, factor 2.
class PecasRestantes : public RastreioTest {
protected:
    void SetUp() override {
        RastreioTest::SetUp();
        sql::Transaction umaVez(*connection);
        exec("update korva_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 2 where id_item_tabela_pcp = 11");
        exec("update korva_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 3 where id_item_tabela_pcp = 12");
        exec("update korva_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 0 where id_item_tabela_pcp = 13");
        // Heads in from deboning: product 7 is a raw material of group 1 (10), product 4 is not (2).
        pesagens(1, 7, 10);
        pesagens(1, 4, 2);
        ordemProducao(2, 1, 5);  // a slaughter line does not debone
        pesagens(2, 7, 1);
        ordemProducao(3, 2, 2);  // another order
        pesagens(3, 7, 1);
        // Carcasses registered for item 11: four "EX", one "NR", one of another result.
        exec("update korva_pec.registro_abate set id_item_tabela_pcp = 11 where id_registro_abate in (1, 2, 3, 4, 5, 10)");
        exec("update korva_pec.registro_abate set resultado_classificacao = 'OT' where id_registro_abate = 5");
        exec("update korva_pec.registro_abate set id_item_tabela_pcp = 12 where id_registro_abate = 6");
        // ... and one of another slaughter day.
        exec("insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) values (2, 1, :d)",
             {{"d", hoje.days() - 1}});
        exec("insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (2, 2)");
        exec("insert into korva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_linha_producao) values (41, 2, 5)");
        exec("insert into korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, id_item_tabela_pcp, "
             "resultado_classificacao) values (41, 41, 11, 'EX')");
        // Boxes out: the product itself (10), products 2 and 3 of its group with their items'
        // factors 3 and 0 (5/3 + 5, times 2 = 13.33), its composition: group 2's largest product
        // (product 5: 7) and product 6, which group 1 composes (1).
        addBox(1, "P1A", 1, 1, 11, 4);
        addBox(2, "P1B", 1, 1, 11, 6);
        addBox(3, "P1X", 1, 2, 21, 100);  // another order
        addBox(4, "P2", 2, 1, 12, 5);
        addBox(5, "P3", 3, 1, 13, 5);
        addBox(6, "P4A", 4, 1, 0, 3);
        addBox(7, "P4B", 4, 1, 0, 2);
        addBox(8, "P5", 5, 1, 0, 7);
        addBox(9, "P6", 6, 1, 0, 1);
        exec("insert into korva_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, id_grupo) "
             "values (1, 1, 2), (2, 6, 1)");
        umaVez.commit();
    }
};

// Heads: deboning 10 + 2; carcasses by the destination of the item's sales order (destination 1).
TEST_F(PecasRestantes, DestinationWithModelNCountsExAndNr) {
    EXPECT_NEAR(restantes(), 2 * (12 + 5) - (10 + 13.33 + 8), 1e-9);
}

TEST_F(PecasRestantes, DestinationWithModelSCountsOnlyEx) {
    exec("update korva_pec.destino_abate set modelo_rastreabilidade = 'S' where id_destino_abate = 1");
    EXPECT_NEAR(restantes(), 2 * (12 + 4) - (10 + 13.33 + 8), 1e-9);
}

TEST_F(PecasRestantes, WithoutSalesOrderEveryRegisteredCarcassCountsPerDomesticDestination) {
    exec("update korva_pcp.item_tabela_pcp set id_ordem_venda = null where id_item_tabela_pcp = 11");
    EXPECT_NEAR(restantes(), 2 * (12 + 6) - (10 + 13.33 + 8), 1e-9);
    exec("update korva_pec.destino_abate set mercado_interno = 1, tipo_destino = 'D' where id_destino_abate = 2");
    EXPECT_NEAR(restantes(), 2 * (12 + 12) - (10 + 13.33 + 8), 1e-9);
}

TEST_F(RastreioTest, UnknownItemOrProductLeavesNoPieces) {
    EXPECT_EQ(labels::pecasRastreaveisRestantes("Data_Base", 999, "10101"), 0);
    EXPECT_EQ(labels::pecasRastreaveisRestantes("Data_Base", 11, "10102"), 0);
}

// Item 11 with factor 1 and three heads in: three pieces remain.
class PecasNaValidacao : public RastreioTest {
protected:
    void SetUp() override {
        RastreioTest::SetUp();
        pesagens(1, 7, 3);
        base = etiquetaValida();
        base.validaPcPrdRastreabilidade = true;
    }
    static QString mensagem(int informadas) {
        return QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) ultrapassou a "
                              "quantidade restante possível(3) em Relação a Matéria Prima que Entrou na Produção!")
            .arg(informadas);
    }
    labels::TEtiqueta base;
};

TEST_F(PecasNaValidacao, PiecesUpToTheRemainderPass) {
    base.qtdPC = 3;
    EXPECT_TRUE(validar(base).empty());
    base.qtdPC = 4;
    const auto msgs = validar(base);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, mensagem(4));
    EXPECT_EQ(msgs[0].fontSize, 18);
}

TEST_F(PecasNaValidacao, ReturnLabelsCountTheirLabels) {
    base.etiquetaRetornoMateriaPrima = true;
    base.qtdEtiquetas = 5;
    base.qtdPC = 1;
    const auto msgs = validar(base);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, mensagem(5));
}

TEST_F(PecasNaValidacao, FailingStatementRejectsWithoutAMessage) {
    exec("ALTER TABLE korva_pcp.familia_composicao_produto RENAME TO familia_renomeada");
    bool valida = true;
    EXPECT_TRUE(validar(base, &valida).empty());
    EXPECT_FALSE(valida);
}

// Reception 77 of two days ago: item 5 of product 7 (kg) received 100 kg; boxes of the orders
// produced 55 kg from it; a returned box and a box without an order do not count.
class OrigemRastreada : public RastreioTest {
protected:
    void SetUp() override {
        RastreioTest::SetUp();
        exec("insert into korva_ven.recepcao_produto (id_recepcao_produto, id_ordemrecebimento, codigo_empresa, "
             "data_recepcao) values (1, 77, 1, :d)",
             {{"d", hoje.days() - 2}});
        exec("insert into korva_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
             "sequencial_produto) values (5, 1, 7)");
        caixa(1, 60, "id_item_recepcao_produto", 1);
        caixa(2, 40, "id_item_recepcao_produto", 2);
        caixa(3, 30, "id_tabela_pcp", 1);
        caixa(4, 25, "id_tabela_pcp", 1);
        caixa(5, 10, "id_tabela_pcp", 1);
        exec("update korva_pcp.lote_entrada set id_item_lote_devolucao = 1 where id_lote_entrada = 5");
        caixa(6, 7, "id_pallet", 1);
        base = etiquetaValida();
        base.idRastreioOrigem = 5;
    }
    void caixa(int id, double peso, const QString& coluna, int valor) {
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, peso, id_rastreio_origem, " + coluna +
                 ") values (:id, :peso, 5, :v)",
             {{"id", id}, {"peso", peso}, {"v", valor}});
    }
    QString mensagem() {
        return QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100.00 Kg, Quantidade "
                              "Produzida 55.00 Kg. Ordem de Recebimento 77 de ") +
               platform::DateTime(hoje.days() - 2).date().toString("dd/MM/yyyy") + " ID. Rastreio: 5";
    }
    labels::TEtiqueta base;
};

TEST_F(OrigemRastreada, RecordHoldsTheReceptionsBalance) {
    const labels::TRastreioOrigem r = labels::BuscarRastreioOrigem(5);
    EXPECT_EQ(r.idOrdemRecebimento, 77);
    EXPECT_EQ(r.dataRecebimento.days(), hoje.days() - 2);
    EXPECT_EQ(r.idRastreioOrigem, 5);
    EXPECT_DOUBLE_EQ(r.pesoRecepcionado, 100);
    EXPECT_DOUBLE_EQ(r.pesoProduzido, 55);
    EXPECT_DOUBLE_EQ(r.saldoProduzir, 45);
    EXPECT_EQ(r.unidadeMedida, "KG");
}

TEST_F(OrigemRastreada, IgnoredOrUnknownReceptionGivesAZeroRecord) {
    for (double id : {6.0, 5.0}) {
        exec("update korva_pcp.recepcao_item_rastreado set ignorar_recepcao = 1");
        const labels::TRastreioOrigem r = labels::BuscarRastreioOrigem(id);
        EXPECT_EQ(r.idOrdemRecebimento, 0);
        EXPECT_EQ(r.idRastreioOrigem, 0);
        EXPECT_EQ(r.pesoRecepcionado, 0);
        EXPECT_EQ(r.saldoProduzir, 0);
        EXPECT_TRUE(r.unidadeMedida.isEmpty());
    }
    base.pesoLiquido = 1000;
    EXPECT_TRUE(validar(base).empty());
}

TEST_F(OrigemRastreada, BoxMayTakeTheWholeBalance) {
    base.pesoLiquido = 45;
    EXPECT_TRUE(validar(base).empty());
    base.pesoLiquido = 45.01;
    bool valida = true;
    const auto msgs = validar(base, &valida);
    EXPECT_FALSE(valida);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, mensagem());
    EXPECT_EQ(msgs[0].fontSize, 18);
}

TEST_F(OrigemRastreada, ReturnLabelComparesTheWeightToReturn) {
    base.etiquetaRetornoMateriaPrima = true;
    base.pesoLiquido = 1000;
    base.pesoRetornoMateriaPrima = 45;
    EXPECT_TRUE(validar(base).empty());
    base.pesoRetornoMateriaPrima = 45.5;
    const auto msgs = validar(base);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, mensagem());
}

TEST_F(OrigemRastreada, ProductCountedInUnitsNeverFails) {
    exec("update korva_ven.produto set codigo_unidade_medida = 'UN' where sequencial_produto = 7");
    base.pesoLiquido = 1000;
    EXPECT_TRUE(validar(base).empty());
}

// Order 1 returns product 7 (piece type "CAR", a return type of company 1). Production order 1
// took in 150 kg and returned 120; production order 2 took in 80 kg (and 500 kg of another type).
class SaldoRetorno : public RastreioTest {
protected:
    void SetUp() override {
        RastreioTest::SetUp();
        pesagens(1, 7, 1, 100);
        pesagens(1, 7, 1, 50);
        exec("insert into korva_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, peso_retorno) "
             "values (1, 1, 70), (2, 1, 50)");
        ordemProducao(2, 1, 1);
        pesagens(2, 7, 1, 80);
        pesagens(2, 4, 1, 500);
        base = etiquetaValida();
        base.sequencialProduto = 7;
        base.codigoProduto = "90001";
        base.etiquetaRetornoMateriaPrima = true;
    }
    static QString mensagem(const QString& falta) {
        return QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário "
                              "que exista ao menos ") +
               falta + QStringLiteral("Kg lançados na Entrada da Produção !");
    }
    labels::TEtiqueta base;
};

TEST_F(SaldoRetorno, ComparesWithTheLargestBalanceOnly) {
    base.pesoRetornoMateriaPrima = 80;
    EXPECT_TRUE(validar(base).empty());
    base.pesoRetornoMateriaPrima = 100;
    bool valida = true;
    const auto msgs = validar(base, &valida);
    EXPECT_FALSE(valida);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, mensagem("20.000"));
    EXPECT_EQ(msgs[0].fontSize, 25);
    base.pesoRetornoMateriaPrima = 1280;
    EXPECT_EQ(validar(base).at(0).text, mensagem("1,200.000"));
}

TEST_F(SaldoRetorno, IsToldEvenAfterAnEarlierRejection) {
    base.pesoRetornoMateriaPrima = 100;
    base.qtdPC = 0;  // rejected by the piece count first
    const auto msgs = validar(base);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, QStringLiteral("Informe a Quantidade de Peças!"));
    EXPECT_EQ(msgs[1].text, mensagem("20.000"));
}

}  // namespace
