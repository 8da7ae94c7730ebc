// Separation lots and samples on the demo plant: lot choice, opening and closing, sample boxes,
// per-order control and the pre-label update.
#include <gtest/gtest.h>

#include <vector>

#include "database/Korva.h"
#include "platform/FormatSettings.h"
#include "station/ErroCaixa.h"
#include "station/SeparacaoLote.h"
#include "support/EstacaoFixture.h"

namespace {

using station::SeparacaoLote;

// Boxes of product 4 (order 2, line 2), whose sales order goes to destination 2. The test sets
// the destination's rules; product 4 weighs 10 kg a box.
class SeparacaoLoteTest : public EstacaoFixture {
protected:
    // The net weight is fixed at 10 kg so that the lot arithmetic comes out round: a 100 kg lot is
    // 10 boxes and a 300 kg lot is 30. hoje is the server's date without the time, and it becomes
    // the production date of the boxes and so the day of their lots.
    void SetUp() override {
        EstacaoFixture::SetUp();
        hoje = database::DataHoraServidor().datePart();
        plant.exec("update korva_ven.produto set peso_liquido = 10 where sequencial_produto = 4");
    }

    // Destination 2 with these rules; sampling off unless asked.
    struct Regras {
        // Kilograms a lot may hold.
        double limite = 100;
        // Longest pause between two boxes of a lot, in days: 1.0 / 24 is one hour.
        double parada = 1.0 / 24;
        // coleta switches sampling on; primeira, ultima and aleatoria choose the kinds of sample,
        // and qtde is the number of random ones, not counting the first box.
        int coleta = 0, primeira = 0, ultima = 0, aleatoria = 0, qtde = 0;
        int porOp = 0;
    };
    // Rewrites the whole set of rules, so a field left out goes back to its default instead of
    // keeping the value of an earlier case. It also turns lots on, so a case that wants them off
    // must do so after this call.
    void destino(const Regras& r) {
        plant.exec("update korva_pec.destino_abate set utiliza_separacao_lote = 1, qtde_maxima_kg_lote = :l, "
                   "tempo_parada_lote = :p, utiliza_coleta_lote = :c, coleta_primeira_caixa_lote = :f, "
                   "coleta_ultima_caixa_lote = :u, coleta_aleatoria_caixa_lote = :a, qtde_caixa_coleta_lote = :q, "
                   "controle_lote_por_op = :o where id_destino_abate = 2",
                   {{"l", r.limite}, {"p", r.parada}, {"c", r.coleta}, {"f", r.primeira}, {"u", r.ultima},
                    {"a", r.aleatoria}, {"q", r.qtde}, {"o", r.porOp}});
    }

    // The n-th unused pre-label of product 4 on line 2 (n from 0).
    static int preEtiqueta(int n) { return 101502 + 2 * n; }

    // One box through the lot rules.
    void passarCaixa(SeparacaoLote& lote, int idPre, double peso, int ordem = 2, const QString& produto = "4",
               int linha = 2) {
        // A new box per call, so no error carries over from the one before. What has to last
        // between boxes lives in lote and in the database, which is why a run passes the same lote
        // again.
        caixa = station::Caixa{};
        caixa.FNumeroCaixa = QString::number(idPre);
        caixa.FSequencialProduto = produto;
        caixa.FPecas = "12";
        caixa.Peso_Gravar = peso;
        caixa.p_tara = 0.75;
        caixa.data_producao = sql::Value(hoje);
        caixa.vLinhaProducao = linha;
        caixa.vEmpresa = 1;
        // The order reaches the lot rules through this query parameter; numero_op of the box stays
        // unset.
        t->Q_DetalhesProduto.setParam("ORDEM_PRODUCAO", ordem);
        lote.aplicar(*t, caixa);
    }

    // Reads a single column of a pre-label. The column name is pasted into the statement, so pass
    // literals only.
    sql::Value pre(int id, const QString& coluna) {
        return plant.one("select " + coluna + " from korva_pcp.pre_etiqueta where id_pre_etiqueta = :id", {{"id", id}});
    }
    sql::Value doLote(double id, const QString& coluna) {
        return plant.one("select " + coluna + " from korva_pcp.lote_separacao where id_lote_separacao = :id",
                         {{"id", id}});
    }
    // Counts the lots of all products and days, so a test that uses it must start without lots.
    int lotes() { return plant.count("select count(*) from korva_pcp.lote_separacao"); }

    platform::DateTime hoje;
    // A draw that always takes the window's low end plus three, and keeps the windows it saw.
    std::vector<std::pair<int, int>> janelas;
    SeparacaoLote::Sorteio sorteioFixo = [this](int low, int high) {
        janelas.emplace_back(low, high);
        return low + 3;
    };
};

TEST_F(SeparacaoLoteTest, BoxesOutsideLotRulesLeaveThePreLabelAlone) {
    struct Caso {
        const char* what;
        const char* preparo;
        const char* erroAnterior;
    } casos[] = {
        {"destination without lots", "update korva_pec.destino_abate set utiliza_separacao_lote = 0", ""},
        {"order item without a destination", "update korva_pcp.item_tabela_pcp set id_ordem_venda = null", ""},
        {"box that already failed", "", "ERROR_0005"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        Regras r;
        r.coleta = 1;
        destino(r);  // would fail every box with ERROR_0018
        // Comes after destino, which would turn the lots back on. For the same reason the next
        // round starts with lots enabled again, although the first case switched them off.
        if (*c.preparo) plant.exec(c.preparo);
        SeparacaoLote lote(sorteioFixo);
        caixa = station::Caixa{};
        if (*c.erroAnterior) {
            // The box is built by hand because passarCaixa starts from an empty one and would
            // erase the earlier error.
            caixa.vERRO = station::kErro0005;
            caixa.FNumeroCaixa = QString::number(preEtiqueta(0));
            caixa.FSequencialProduto = "4";
            caixa.Peso_Gravar = 10;
            caixa.data_producao = sql::Value(hoje);
            t->Q_DetalhesProduto.setParam("ORDEM_PRODUCAO", 2);
            lote.aplicar(*t, caixa);
            // The first error must survive: ERROR_0018 here would mean that the lot rules ran on a
            // box that had already failed.
            EXPECT_EQ(caixa.vERRO, station::kErro0005);
        } else {
            passarCaixa(lote, preEtiqueta(0), 10);
            EXPECT_TRUE(caixa.vERRO.vazio());
        }
        EXPECT_TRUE(pre(preEtiqueta(0), "id_lote_separacao").isNull());
        EXPECT_EQ(lotes(), 0);
        // Restores the link cut by the second case; otherwise the third would pass for lack of a
        // destination and not because of its earlier error.
        plant.exec("update korva_pcp.item_tabela_pcp set id_ordem_venda = 2 where id_item_tabela_pcp = 22");
    }
}

TEST_F(SeparacaoLoteTest, FirstBoxOfTheDayOpensTheNextLotAndIsTheSample) {
    Regras r;
    r.coleta = 1;
    r.primeira = 1;
    r.aleatoria = 1;
    r.qtde = 2;
    destino(r);
    // Lots of the day of another product: the sequence counts every lot of the day.
    plant.exec("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
               "sequencial_produto, sequencia_lote, situacao) values (900, 1, :d, 5, 4, 'A'), "
               "(901, 1, :ontem, 4, 9, 'A')",
               {{"d", hoje}, {"ontem", platform::DateTime(hoje.days() - 1)}});
    SeparacaoLote lote(sorteioFixo);
    const int id = preEtiqueta(0);
    passarCaixa(lote, id, 10);

    // For a sample box this code is the expected outcome and not a refusal: the lot and the
    // pre-label are written all the same, as the checks below show.
    EXPECT_EQ(caixa.vERRO, station::kErro0020);
    const double idLote = pre(id, "id_lote_separacao").toDouble();
    EXPECT_NE(idLote, 0);
    // Today's highest sequence is 4, from another product, so the next is 5. Yesterday's lot of
    // product 4 has 9 and must not count, or the result would be 10.
    EXPECT_EQ(doLote(idLote, "sequencia_lote").toInt(), 5);
    EXPECT_EQ(doLote(idLote, "situacao").toString(), "A");
    EXPECT_EQ(doLote(idLote, "peso_produzido").toDouble(), 10);
    EXPECT_EQ(doLote(idLote, "peso_limite_lote").toDouble(), 100);
    EXPECT_EQ(doLote(idLote, "total_amostras").toInt(), 3);  // first box + two random ones
    EXPECT_EQ(doLote(idLote, "sequencial_produto").toInt(), 4);
    EXPECT_EQ(doLote(idLote, "codigo_empresa").toInt(), 1);
    EXPECT_EQ(doLote(idLote, "data_lote").toDouble(), hoje.days());
    // The pre-label carries the weighing and the sample.
    EXPECT_EQ(pre(id, "amostra").toString(), "S");
    EXPECT_EQ(pre(id, "amostra_automatica").toInt(), 1);
    EXPECT_EQ(pre(id, "user_separacao_amostra").toString(), database::UsuarioAtual());
    EXPECT_FALSE(pre(id, "data_separacao_amostra").isNull());
    EXPECT_EQ(pre(id, "sequencia_etiqueta").toInt(), 1);
    EXPECT_EQ(pre(id, "peso_liquido").toDouble(), 10);
    EXPECT_EQ(pre(id, "tara").toDouble(), 0.75);
    EXPECT_EQ(pre(id, "pecas").toInt(), 12);
    EXPECT_EQ(pre(id, "id_tabela_pcp").toInt(), 2);
    EXPECT_EQ(pre(id, "ultima_etiqueta_lote").toInt(), 0);  // samples still missing
    // This timestamp matters beyond the record: the pause between boxes is measured from it.
    EXPECT_GE(pre(id, "data_criacao").toDouble(), hoje.days());
    // Holds the random positions alone, hence 2 here against the 3 in total_amostras, which
    // includes the first box.
    EXPECT_EQ(lote.posicoesAmostra().size(), 2u);
}

// A lot closes when its weight after the box, plus one more average box, would pass the limit.
// Closing is thus decided on the box that fills the lot, not on the next one that finds no room.
TEST_F(SeparacaoLoteTest, HundredKiloLotClosesOnTheBoxThatLeavesNoRoomForAnAverageBox) {
    destino({});  // 100 kg lots, no samples
    SeparacaoLote lote(sorteioFixo);
    struct Passo {
        int caixa;  // 1-based box of the run
        int loteDaCaixa;  // 1: first lot, 2: second
        int sequencia;
        bool ultima;  // last-box flag after the box
        const char* situacao;  // of the box's lot after the box
    } passos[] = {
        {1, 1, 1, false, "A"}, {2, 1, 2, false, "A"}, {8, 1, 8, false, "A"},
        {9, 1, 9, false, "A"},  // 80 -> 90: 80 + 10 + 10 is not above 100
        {10, 1, 10, true, "F"},  // 90 -> 100: 90 + 10 + 10 is above 100
        {11, 2, 1, false, "A"},  // 100 + 10 does not fit: a new lot
    };
    std::vector<double> idsLote;
    int feitas = 0;
    // The table lists just the telling boxes; the inner loop passes the ones between, so step 8
    // sends boxes 3 to 8. Steps must be in rising order, as a box cannot be passed twice.
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.caixa);
        while (feitas < p.caixa) passarCaixa(lote, preEtiqueta(feitas++), 10);
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        const int id = preEtiqueta(p.caixa - 1);
        const double idLote = pre(id, "id_lote_separacao").toDouble();
        // Remembers a lot's id at the first step that reaches it. This needs loteDaCaixa to grow
        // by one at a time.
        if (idsLote.size() < static_cast<size_t>(p.loteDaCaixa)) idsLote.push_back(idLote);
        EXPECT_EQ(idLote, idsLote[p.loteDaCaixa - 1]);
        EXPECT_EQ(pre(id, "sequencia_etiqueta").toInt(), p.sequencia);
        // Describes the last box passed, which is box p.caixa once the loop above has caught up.
        EXPECT_EQ(lote.ultimaCaixa(), p.ultima);
        EXPECT_EQ(doLote(idLote, "situacao").toString(), p.situacao);
    }
    // Read again after box 11: its 10 kg must have gone to the second lot and left the closed one
    // at 100.
    EXPECT_EQ(doLote(idsLote[0], "peso_produzido").toDouble(), 100);
    EXPECT_EQ(doLote(idsLote[0], "situacao").toString(), "F");
    EXPECT_EQ(doLote(idsLote[1], "sequencia_lote").toInt(), 2);
    EXPECT_EQ(doLote(idsLote[1], "peso_produzido").toDouble(), 10);
}

// A lot that began the day before: its boxes of that day still weigh in its total, so the box
// that fills the lot opens the next one.
TEST_F(SeparacaoLoteTest, ALotsBoxesOfAnEarlierDayCountInItsWeight) {
    destino({.parada = 2});  // 100 kg lots, no samples, a pause of up to two days
    SeparacaoLote lote(sorteioFixo);
    passarCaixa(lote, preEtiqueta(0), 10);
    passarCaixa(lote, preEtiqueta(1), 10);
    ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
    const double idLote = pre(preEtiqueta(1), "id_lote_separacao").toDouble();
    // Eight boxes of 10 kg weighed into the lot late the day before.
    for (int n = 0; n < 8; ++n)
        plant.exec("update korva_pcp.pre_etiqueta set id_lote_separacao = :l, peso_liquido = 10, "
                   "sequencia_etiqueta = :s, data_criacao = :d where id_pre_etiqueta = :id",
                   {{"l", idLote}, {"s", 3 + n}, {"d", sql::Value(platform::DateTime(hoje.days() - 1 + 23.0 / 24))},
                    {"id", preEtiqueta(10 + n)}});
    passarCaixa(lote, preEtiqueta(2), 10);  // 100 kg held: no room for 10 more
    ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
    EXPECT_NE(pre(preEtiqueta(2), "id_lote_separacao").toDouble(), idLote);
    EXPECT_EQ(lotes(), 2);
}

TEST_F(SeparacaoLoteTest, PauseLongerThanTheDestinationsOpensANewLot) {
    struct Caso {
        const char* what;
        // In days, like the destination's limit: half an hour is about 0.021 and two hours about
        // 0.083, on either side of 0.042.
        double pausaDias;
        bool novoLote;
    } casos[] = {
        {"half an hour", 0.5 / 24, false},
        {"two hours", 2.0 / 24, true},
    };
    destino({});  // one hour
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("delete from korva_pcp.lote_separacao");
        // Both cases use the same two pre-labels, so the lot and weight of the previous case are
        // cleared.
        plant.exec("update korva_pcp.pre_etiqueta set id_lote_separacao = null, peso_liquido = null "
                   "where sequencial_produto = 4");
        // Both boxes on the day the paused box was made, also when the pause crosses midnight.
        hoje = platform::DateTime(database::DataHoraServidor().days() - c.pausaDias).datePart();
        SeparacaoLote lote(sorteioFixo);
        passarCaixa(lote, preEtiqueta(0), 10);
        // The pause is made by ageing the first box's row instead of waiting. It works because the
        // pause is taken from data_criacao in the database and not from a time kept in lote.
        plant.exec("update korva_pcp.pre_etiqueta set data_criacao = data_criacao - :p where id_pre_etiqueta = :id",
                   {{"p", c.pausaDias}, {"id", preEtiqueta(0)}});
        passarCaixa(lote, preEtiqueta(1), 10);
        ASSERT_TRUE(caixa.vERRO.vazio());
        EXPECT_EQ(lotes(), c.novoLote ? 2 : 1);
        EXPECT_EQ(pre(preEtiqueta(1), "sequencia_etiqueta").toInt(), c.novoLote ? 1 : 2);
        if (c.novoLote) {  // the lot left behind is closed
            // Closed by the pause alone, with 10 of its 100 kg filled.
            EXPECT_EQ(doLote(pre(preEtiqueta(0), "id_lote_separacao").toDouble(), "situacao").toString(), "F");
        }
    }
}

TEST_F(SeparacaoLoteTest, RandomSamplePositionsAreDrawnInWindowsAfterTheFirstBox) {
    Regras r;
    r.limite = 300;  // 30 boxes of 10 kg
    r.coleta = 1;
    r.primeira = 1;
    r.aleatoria = 1;
    r.qtde = 3;
    destino(r);
    SeparacaoLote lote(sorteioFixo);
    passarCaixa(lote, preEtiqueta(0), 10);
    // The windows start at 2 because box 1 is already the first-box sample, and they span 10
    // boxes, as 30 boxes are shared by 3 samples. A draw gives low + 3, and the next window opens
    // two after it: 2 gives 5, 7 gives 10, 12 gives 15. The high end is not itself a valid
    // position.
    EXPECT_EQ(janelas, (std::vector<std::pair<int, int>>{{2, 12}, {7, 17}, {12, 22}}));
    EXPECT_EQ(lote.posicoesAmostra(), (std::vector<int>{5, 10, 15}));

    // The boxes at the drawn positions are samples, the others go on.
    for (int seq = 2; seq <= 11; ++seq) {
        SCOPED_TRACE(seq);
        // Box 1 has used pre-label 0, so the box at position seq takes pre-label seq - 1. The run
        // stops at 11, past the second drawn position and short of the third.
        passarCaixa(lote, preEtiqueta(seq - 1), 10);
        const bool amostra = seq == 5 || seq == 10;
        EXPECT_EQ(caixa.vERRO.texto(), amostra ? station::kErro0020.texto() : QString());
        EXPECT_EQ(pre(preEtiqueta(seq - 1), "sequencia_etiqueta").toInt(), seq);
        // A box that is not a sample gets an explicit N, not a null.
        EXPECT_EQ(pre(preEtiqueta(seq - 1), "amostra").toString(), amostra ? "S" : "N");
    }

    // With a seeded generator every position lies in its window, and the same seed repeats.
    for (unsigned semente : {1u, 7u, 42u, 12345u}) {
        SCOPED_TRACE(semente);
        plant.exec("delete from korva_pcp.lote_separacao");
        SeparacaoLote a(SeparacaoLote::sorteioComSemente(semente));
        SeparacaoLote b(SeparacaoLote::sorteioComSemente(semente));
        // Pre-labels 20 and 21 lie beyond those used by the run above.
        passarCaixa(a, preEtiqueta(20), 10);
        // Without this, b's box could join the lot that a has just opened, and b would not draw
        // positions for a lot of its own.
        plant.exec("delete from korva_pcp.lote_separacao");
        passarCaixa(b, preEtiqueta(21), 10);
        ASSERT_EQ(a.posicoesAmostra().size(), 3u);
        EXPECT_EQ(a.posicoesAmostra(), b.posicoesAmostra());
        int low = 2;
        for (int p : a.posicoesAmostra()) {
            EXPECT_GE(p, low);
            EXPECT_LT(p, low + 10);
            // The position right after a sample is left out, so two samples are never neighbours:
            // after 5 the earliest is 7.
            low = p + 2;
        }
    }
}

// A box that completes the order becomes a sample even when no kind is switched on, so ERROR_0020
// takes precedence over ERROR_0018.
TEST_F(SeparacaoLoteTest, SamplingWithoutAnyKindOfSampleFailsEveryBoxButTheCompletingOne) {
    struct Caso {
        const char* what;
        int primeira, ultima, aleatoria;
        // Boxes weigh 10 kg, so with 10 the first box completes the order, while 2000 leaves it
        // far from done.
        double quantidade;  // of order 2's item of product 4
        QString erro;
    } casos[] = {
        {"no kind of sample", 0, 0, 0, 2000, station::kErro0018.texto()},
        {"box completes the order", 0, 0, 0, 10, station::kErro0020.texto()},
        {"first box", 1, 0, 0, 2000, station::kErro0020.texto()},
        {"random on, not drawn", 0, 0, 1, 2000, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // Each case needs its box to be the first of a new lot.
        plant.exec("delete from korva_pcp.lote_separacao");
        Regras r;
        r.coleta = 1;
        r.primeira = c.primeira;
        r.ultima = c.ultima;
        r.aleatoria = c.aleatoria;
        r.qtde = 1;
        destino(r);
        plant.exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = :q where id_item_tabela_pcp = 22",
                   {{"q", c.quantidade}});
        // Drawing low + 5 keeps the drawn position away from box 1, which the last case needs.
        SeparacaoLote lote([](int low, int) { return low + 5; });
        // The index of the case, so each one gets an unused pre-label. This relies on c being a
        // reference into casos; a copy would make the subtraction meaningless.
        const int id = preEtiqueta(&c - casos);
        passarCaixa(lote, id, 10);
        EXPECT_EQ(caixa.vERRO.texto(), c.erro);
        // The pre-label takes the weighing also when the box fails.
        EXPECT_FALSE(pre(id, "id_lote_separacao").isNull());
        EXPECT_EQ(pre(id, "amostra").toString(), QString(c.erro == station::kErro0020.texto() ? "S" : "N"));
    }
}

// Order 3 (line 3) and a second order 6 of the same line and day, both with product 5 for
// destination 3, which keeps one lot per order.
class ControlePorOrdemTest : public SeparacaoLoteTest {
protected:
    // Order 6 is copied from order 3 to share its line and day, which makes the two compete. Lots
    // 950 and 951 are open from the start; the test gives the first to order 3 and the second to
    // order 6.
    void SetUp() override {
        SeparacaoLoteTest::SetUp();
        plant.exec("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
                   "data_programacao, prioridade, situacao, origem, operacao, id_familia) "
                   "select 6, codigo_empresa, 'SEGUNDA ORDEM CHINA', id_linha_producao, data_programacao, 3, 'A', "
                   "origem, operacao, id_familia from korva_pcp.tabela_pcp where id_tabela_pcp = 3");
        plant.exec("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
                   "quantidade_produzir, tipo_unidade_medida, id_ordem_venda) values (61, 6, 5, 500, 'P', 3)");
        plant.exec("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                   "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, situacao) "
                   "values (950, 1, :d, 5, 1, 5000, 0, 'A'), (951, 1, :d, 5, 2, 5000, 0, 'A')",
                   {{"d", hoje}});
    }
    // A box of the order already in a lot (pre-labels of product 5 on line 3).
    void caixaAnterior(int idPre, int ordem, double idLote, double peso) {
        // The weight goes into the pre-label alone and peso_produzido of the lot stays 0, so what
        // an order has already weighed must be added up from its pre-labels.
        plant.exec("update korva_pcp.pre_etiqueta set id_lote_separacao = :l, peso_liquido = :p, "
                   "id_tabela_pcp = :o, sequencia_etiqueta = 1, data_criacao = :agora where id_pre_etiqueta = :id",
                   {{"l", idLote}, {"p", peso}, {"o", ordem}, {"id", idPre}, {"agora", database::DataHoraServidor()}});
    }
};

TEST_F(ControlePorOrdemTest, OrderFullOrAnotherOrderUnfinishedRefusesTheBox) {
    platform::FormatSettings br;
    // The expected message spells the weight as 1.234,56, so the separators must be in force
    // before any error text is built.
    br.decimalSeparator = u',';
    br.thousandSeparator = u'.';
    platform::FormatSettingsGuard formato(br);
    const QString erro0022 = QStringLiteral(
        "ERROR_0022: Operação não permitida! A O.P ( 6 ), falta pesar 1.234,56 Kg, é necessário concluir a mesma!");
    struct Caso {
        const char* what;
        // Also sets what order 6 still has to weigh: 5000 - 3765.44 = 1234.56 in the third case,
        // and 500 - 495 = 5 in the fourth, less than an average box and therefore no obstacle.
        double maximoKgLote;  // of the destination
        // In the first case 495 + 10 = 505 passes 500 and the box is refused. The second has
        // quantity to spare, but 500 - 495 leaves 5 kg of the destination's maximum for a box of
        // 10.
        double quantidade;  // of order 3's item
        double pesoOrdem3, pesoOrdem6;  // already in a lot (0: no box)
        QString erro;
    } casos[] = {
        {"order 3 would pass its quantity", 5000, 500, 495, 0, station::kErro0021.texto()},
        {"order 3's remainder is below the box", 500, 5000, 495, 0, station::kErro0021.texto()},
        {"order 6 has weight left", 5000, 50000, 10, 3765.44, erro0022},
        {"order 6 has 5 kg left and the average box is 10 kg", 500, 5000, 10, 495, QString()},
        {"order 6 has not started", 5000, 50000, 10, 0, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // Clears the weights of the previous case, which would otherwise count towards the orders,
        // and frees pre-label 103006 after a case that accepted its box.
        plant.exec("update korva_pcp.pre_etiqueta set id_lote_separacao = null, peso_liquido = null, "
                   "id_tabela_pcp = null where sequencial_produto = 5");
        // Drops lots opened by an earlier case but keeps the two from SetUp, which caixaAnterior
        // needs.
        plant.exec("delete from korva_pcp.lote_separacao where id_lote_separacao not in (950, 951)");
        plant.exec("update korva_pec.destino_abate set qtde_maxima_kg_lote = :m where id_destino_abate = 3",
                   {{"m", c.maximoKgLote}});
        plant.exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = :q where id_item_tabela_pcp = 32",
                   {{"q", c.quantidade}});
        caixaAnterior(103002, 3, 950, c.pesoOrdem3);
        // Without a box, order 6 counts as not started, and an order that has not started does not
        // block another.
        if (c.pesoOrdem6 > 0) caixaAnterior(103004, 6, 951, c.pesoOrdem6);
        SeparacaoLote lote(sorteioFixo);
        passarCaixa(lote, 103006, 10, 3, "5", 3);
        EXPECT_EQ(caixa.vERRO.texto(), c.erro);
        // A refused box writes nothing into its pre-label.
        EXPECT_EQ(pre(103006, "id_lote_separacao").isNull(), !c.erro.isEmpty());
    }
    // The same text built directly from the order and the weight, which ties the literal above to
    // the error's own formatting.
    EXPECT_EQ(station::Erro0022("6", 1234.56).texto(), erro0022);
}

}  // namespace
