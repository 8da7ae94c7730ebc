// The checks of a box against its order item, the closing of a finished item and the product's
// standard weight.
#include <gtest/gtest.h>

#include "station/ChecagemCaixa.h"
#include "station/ErroCaixa.h"
#include "station/Leitura.h"
#include "station/OrdemProducao.h"
#include "support/EstacaoFixture.h"

namespace {

class ChecagemCaixaTest : public EstacaoFixture {
protected:
    // A box of line 1 through the order lookup, as the cycle hands it to the checks.
    void carregar(const QString& produto, const QString& pecas, double pesoBruto) {
        caixa = station::Caixa{};
        caixa.vLinhaProducao = 1;
        caixa.vEmpresa = 1;
        caixa.Operacao = caixa.v_origem = "D";
        caixa.Origem = "P";
        caixa.FCodigoProduto = produto;
        caixa.FPecas = pecas;
        t->Q_LinhaProducao.close();
        t->Q_LinhaProducao.setParam("id_linha_producao", 1);
        t->Q_LinhaProducao.open();
        station::CarregarDetalhesProduto(*t, caixa, produto);
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        caixa.Peso_Gravar = pesoBruto;
    }
    void caixaProduzida(int id, int item, double peso, int producao = 1) {
        plant.exec("insert into korva_pcp.lote_entrada (id_lote_entrada, id_item_tabela_pcp, peso, producao) "
                   "values (:id, :i, :p, :pr)",
                   {{"id", id}, {"i", item}, {"p", peso}, {"pr", producao}});
    }
    QString situacao(int item) {
        return plant.one("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = :i", {{"i", item}})
            .toString();
    }
};

// Product 10101, item 11: 1 to 40 pieces, 10 to 30 kg net; tare 0.8 kg box + 0.02 kg a piece.
TEST_F(ChecagemCaixaTest, PiecesAndNetWeight) {
    struct Caso {
        const char* what;
        const char* preparo;
        const char* pecas;
        double bruto;
        const char* erro;
        double liquido;
    } casos[] = {
        {"a good box", "", "10", 21.5, "", 21.5 - 1.0},
        {"pieces equal to the minimum", "", "01", 21.5, "", 21.5 - 0.82},
        {"pieces equal to the maximum", "", "40", 21.5, "", 21.5 - 1.6},
        {"too few pieces", "", "00", 21.5, "ERROR_0011", 21.5},
        {"too many pieces", "", "41", 21.5, "ERROR_0012", 21.5},
        {"no maximum: one piece is too many",
         "update korva_pcp.item_tabela_pcp set qtd_minima_pecas = 0, qtd_maxima_pecas = null", "01", 21.5, "ERROR_0012",
         21.5},
        {"no maximum: no pieces pass", "update korva_pcp.item_tabela_pcp set qtd_minima_pecas = 0, qtd_maxima_pecas = null",
         "00", 21.5, "", 21.5 - 0.8},
        {"net weight equal to the minimum", "", "10", 11.0, "", 10},
        {"net weight equal to the maximum", "", "10", 31.0, "", 30},
        {"net weight below the minimum", "", "10", 10.99, "ERROR_0008", 9.99},
        {"net weight above the maximum", "", "10", 31.01, "ERROR_0009", 30.01},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101", c.pecas, c.bruto);
        station::ChecarCaixa(*t, caixa);
        EXPECT_EQ(caixa.vERRO.texto().left(10), QString(c.erro));
        EXPECT_NEAR(caixa.Peso_Gravar, c.liquido, 1e-9);
        EXPECT_EQ(caixa.vPesoPadraoReal, 0);
        plant.exec("rollback");
    }
}

// Every field the station uses is read by its own rule: a damaged one fails the box with that
// field's error (and nothing after the check converts it). Pre-label 100001 of line 1 exists, so a
// weight or a piece count is reached.
TEST_F(ChecagemCaixaTest, ADamagedFieldFailsTheBoxWithItsOwnError) {
    const QString boa = QStringLiteral("000010101") + "0000100001" + "R10" + "01" + "%" + "21500g";
    // The reading with the text at position (0-based) replaced, or with the weight part replaced.
    const auto com = [&](qsizetype pos, const QString& texto) { return QString(boa).replace(pos, texto.size(), texto); };
    const auto peso = [&](const QString& texto) { return boa.left(25) + texto; };
    struct Caso {
        const char* campo;
        QString leitura;
        bool exigePecas;
        station::ErroCaixa erro;
    } casos[] = {
        {"a sound reading", boa, false, {}},
        {"product with a letter", com(5, "A"), false, station::kErro0001},
        {"product padded with spaces", com(0, "    "), false, station::kErro0001},
        {"product with a sign", com(0, "+"), false, station::kErro0001},
        {"product with a decimal point", com(7, "."), false, station::kErro0001},
        {"pre-label with a letter", com(12, "x"), false, station::kErro0001},
        {"pre-label with a sign", com(9, "+"), false, station::kErro0001},
        {"pre-label blank", com(9, QString(10, ' ')), false, station::kErro0001},
        {"weight without its closing g", peso("21500"), false, station::kErro0002},
        {"weight with text after its g", peso("21500gX"), false, station::kErro0002},
        {"weight with a sign", peso("+21500g"), false, station::kErro0002},
        {"weight with an exponent", peso("215e2g"), false, station::kErro0002},
        {"weight with a space", peso("21 500g"), false, station::kErro0002},
        {"weight with only its g", peso("g"), false, station::kErro0002},
        {"weight missing", boa.left(25), false, station::kErro0002},
        {"pieces 0%", com(22, "0%"), false, station::kErro0010},
        {"pieces x1", com(22, "x1"), false, station::kErro0010},
        {"pieces 1.", com(22, "1."), false, station::kErro0010},
        {"pieces +1", com(22, "+1"), false, station::kErro0010},
        {"pieces half blank", com(22, " 1"), false, station::kErro0010},
        {"pieces blank where the line does not require them", com(22, "  "), false, {}},
        {"pieces blank where the line requires them", com(22, "  "), true, station::kErro0010},
        {"pieces 00 where the line requires them", com(22, "00"), true, station::kErro0010},
        {"pieces 00 where the line does not require them", com(22, "00"), false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        caixa = station::Caixa{};
        caixa.leitura = station::Leitura::doTexto(c.leitura);
        ASSERT_TRUE(caixa.leitura.erro.vazio());
        station::ChecarLeitura(*t, caixa, c.exigePecas);
        EXPECT_EQ(caixa.vERRO.texto(), c.erro.texto()) << c.leitura.toStdString();
        if (!c.erro.vazio()) continue;
        EXPECT_EQ(caixa.FCodigoProduto, "10101");
        EXPECT_EQ(caixa.vLinhaProducao, 1);
        EXPECT_NEAR(caixa.Peso_Gravar, 21.5, 1e-9);
        // What passed goes on to the order and the item's checks without a conversion error.
        station::CarregarDetalhesProduto(*t, caixa, caixa.FCodigoProduto);
        EXPECT_NO_THROW(station::ChecarCaixa(*t, caixa));
    }
}

// A text longer than the journal keeps is no reading: it fails as a whole, cut to what is kept.
TEST_F(ChecagemCaixaTest, AReadingTooLongFailsCutToWhatTheJournalKeeps) {
    const QString longa = QStringLiteral("0000101010000100001R1001%") + QString(70000, '1') + "g";
    const station::Leitura l = station::Leitura::doTexto(longa);
    EXPECT_EQ(l.texto, longa.left(station::Leitura::kTamanhoMaximo));
    EXPECT_EQ(l.erro, station::kErro0019.com(longa.left(station::Leitura::kTamanhoMaximo)));
    EXPECT_EQ(station::Leitura::falha(station::kErro0001, longa).texto.size(), station::Leitura::kTamanhoMaximo);
    // The journal's column holds 200 characters: a reading that long is still a reading.
    EXPECT_TRUE(station::Leitura::doTexto(longa.left(station::Leitura::kTamanhoMaximo)).erro.vazio());
}

// Product 10103 at its standard weight 10 kg, accepted from 9.8 to 10.3 kg net; the item's own
// weight window (10 to 30 kg) does not apply.
TEST_F(ChecagemCaixaTest, StandardWeightReplacesTheWeighedOne) {
    plant.exec("update korva_ven.produto set peso_liquido = 10, variacao_peso_padrao_minimo = 0.2, "
               "variacao_peso_padrao_maximo = 0.3 where sequencial_produto = 3");
    struct Caso {
        double liquido;
        const char* erro;
        double gravado;
    } casos[] = {{9.9, "", 10}, {9.8, "", 10}, {10.3, "", 10}, {9.7, "ERROR_0015", 9.7}, {10.4, "ERROR_0015", 10.4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.liquido);
        carregar("10103", "01", 0);
        caixa.Peso_Gravar = c.liquido + caixa.p_tara;
        station::ChecarCaixa(*t, caixa);
        EXPECT_EQ(caixa.vERRO.texto().left(10), QString(c.erro));
        EXPECT_NEAR(caixa.Peso_Gravar, c.gravado, 1e-9);
        EXPECT_NEAR(caixa.vPesoPadraoReal, c.liquido, 1e-9);
        EXPECT_NEAR(caixa.pesopadraoMinimo, 9.8, 1e-9);
        EXPECT_NEAR(caixa.pesopadraoMaximo, 10.3, 1e-9);
    }
}

// Piece control on (domestic destination): five heads deboned for order 1, factor 1.
TEST_F(ChecagemCaixaTest, RemainingTraceablePieces) {
    plant.exec("delete from korva_pec.pesagem_desossa");
    plant.exec("insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
               "select id_carcaca_pesagem, 1, 7, 120 from korva_pec.carcaca_pesagem where id_carcaca_pesagem <= 5");
    struct Caso {
        const char* what;
        const char* pecas;
        const char* preparo;
        const char* erro;
    } casos[] = {
        {"pieces equal to the remaining ones", "05", "", ""},
        {"one piece more", "06", "", "ERROR_0017"},
        {"piece control off on the line", "06",
         "update korva_pcp.linha_producao set desativar_controle_pc_produz = 1 where id_linha_producao = 1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101", c.pecas, 21.5);
        station::ChecarCaixa(*t, caixa);
        EXPECT_EQ(caixa.vERRO.texto().left(10), QString(c.erro));
        plant.exec("rollback");
    }
}

TEST_F(ChecagemCaixaTest, FirstErrorWins) {
    carregar("10101", "01", 21.5);
    caixa.vERRO = station::kErro0005;
    station::ChecarCaixa(*t, caixa);
    EXPECT_EQ(caixa.vERRO, station::kErro0005);
    EXPECT_EQ(caixa.Peso_Gravar, 21.5);
}

// The demo's boxes of line 1 pass with the demo scale's 21.5 kg, for every product and up to
// the pieces the demo's heads allow.
TEST_F(ChecagemCaixaTest, DemoBoxesOfLineOnePass) {
    for (const char* produto : {"10101", "10102", "10103"}) {
        for (const char* pecas : {"01", "03", "40"}) {
            SCOPED_TRACE(std::string(produto) + " " + pecas);
            carregar(produto, pecas, 21.5);
            EXPECT_TRUE(caixa.utilizaControlePC);
            station::ChecarCaixa(*t, caixa);
            EXPECT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        }
    }
}

TEST_F(ChecagemCaixaTest, ItemClosesWhenItsPlanIsMet) {
    struct Caso {
        const char* what;
        const char* unidade;
        double plano;
        std::vector<double> caixas;  // kg of the production boxes recorded for item 11
        bool fechado;
    } casos[] = {
        {"kg: 99.5 of 100 stays open", "P", 100, {50, 49.5}, false},
        {"kg: the next box closes it", "P", 100, {50, 49.5, 20}, true},
        {"units: one of two boxes", "U", 2, {20}, false},
        {"units: two of two boxes", "U", 2, {20, 21}, true},
        {"plan 0 closes at once", "P", 0, {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        plant.exec("update korva_pcp.item_tabela_pcp set tipo_unidade_medida = :u, quantidade_produzir = :q, "
                   "tolerancia = 50 where id_item_tabela_pcp = 11",
                   {{"u", c.unidade}, {"q", c.plano}});
        int id = 1;
        for (double kg : c.caixas) caixaProduzida(id++, 11, kg);
        caixaProduzida(id++, 11, 500, 0);  // not a production box
        caixaProduzida(id++, 12, 500);  // another item
        carregar("10101", "01", 21.5);
        caixa.progresso.reset();
        station::VerificaQuantidadeProduzida(*t, caixa);
        EXPECT_EQ(situacao(11), c.fechado ? "C" : "A");
        EXPECT_EQ(situacao(12), "A");
        // What the window's strip shows of the item, from the values the check read.
        double produzida = 0;
        for (double kg : c.caixas) produzida += kg;
        ASSERT_TRUE(caixa.progresso.has_value());
        EXPECT_EQ(caixa.progresso->idItem, 11);
        EXPECT_EQ(caixa.progresso->ordem, "1");
        EXPECT_EQ(caixa.progresso->produto, "10101");
        EXPECT_NEAR(caixa.progresso->produzida, *c.unidade == 'U' ? static_cast<double>(c.caixas.size()) : produzida, 1e-9);
        EXPECT_EQ(caixa.progresso->planejada, c.plano);
        EXPECT_NEAR(caixa.progresso->comTolerancia, c.plano * 1.5, 1e-9);
        EXPECT_EQ(caixa.progresso->emCaixas, *c.unidade == 'U');
        plant.exec("rollback");
    }
}

TEST_F(ChecagemCaixaTest, SuggestedStandardWeight) {
    EXPECT_EQ(station::SugerePesoPadrao(sql::Value("10101")), 18);
    EXPECT_EQ(station::SugerePesoPadrao(sql::Value(10102)), 20);
    EXPECT_EQ(station::SugerePesoPadrao(sql::Value("999")), 0);
    plant.exec("alter table korva_ven.produto rename to produto_renomeado");
    EXPECT_EQ(station::SugerePesoPadrao(sql::Value("10101")), 0);
}

}  // namespace
