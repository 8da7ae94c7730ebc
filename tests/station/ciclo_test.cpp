// The reader thread's cycle on the demo plant with a source that hands out fixed readings: one
// journal row per box, the error label of a failed box, the answers a controller would get, and
// the general error that stops the station.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <future>

#include "station/ErroCaixa.h"
#include "support/CicloFixture.h"

namespace {

TEST_F(CicloTest, EachFailedBoxLeavesOneJournalRowAnErrorLabelAndA400Answer) {
    struct Caso {
        const char* what;
        const char* preparo;
        QString leitura;
        station::ErroCaixa erro;
        qint64 preEtiqueta;  // recorded with the row; -1: none
    } casos[] = {
        // The pre-label is not taken apart before the product code passed.
        {"product code zero", "", leitura(0, 100001, 1, "21500g"), station::kErro0001, -1},
        {"pre-label zeros", "", leitura(10101, 0, 1, "21500g"), station::kErro0001, 0},
        {"product code with letters", "", leitura(10101, 100001, 1, "21500g").replace(0, 3, "ABC"), station::kErro0001,
         -1},
        {"pre-label with stray bytes", "", leitura(10101, 100001, 1, "21500g").replace(12, 2, "\u0081Z"),
         station::kErro0001, -1},
        {"pre-label already boxed",
         "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (55, '55');"
         "insert into korva_pcp.producao_automatica (id_producao_automatica, id_pre_etiqueta, id_lote_entrada) "
         "values (-5, 100004, 55)",
         leitura(10101, 100004, 1, "21500g"), station::kErro0005, 100004},
        {"pre-label that does not exist", "", leitura(10101, 999999, 1, "21500g"), station::kErro0004, -1},
        {"pre-label of a line that is not automated",
         "update korva_pcp.pre_etiqueta set id_linha_producao = 5 where id_pre_etiqueta = 100007",
         leitura(10101, 100007, 1, "21500g"), station::kErro0014, 100007},
        {"uncollected sample on an inactive line wins over the line",
         "update korva_pcp.pre_etiqueta set amostra = 'S', id_linha_producao = 5 where id_pre_etiqueta = 100010",
         leitura(10101, 100010, 1, "21500g"), station::kErro0018, 100010},
        {"zero weight", "", leitura(10101, 100013, 1, "0g"), station::kErro0002, 100013},
        {"weight that is no number", "", leitura(10101, 100016, 1, "2x5g"), station::kErro0002, 100016},
        {"reader code of the wrong length", "", "00000000000000000000000000000g",
         station::kErro0019.com("000010101000010001R1001"), -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        for (const QString& comando : QString::fromUtf8(c.preparo).split(';', Qt::SkipEmptyParts))
            plant.exec(comando);
        const int antes = linhasDiario();
        const int etiquetasAntes = etiquetasErro().size();
        // The reading's own errors come from the source with it.
        turno(c.leitura, c.erro.codigo == 19 ? c.erro : station::ErroCaixa{});
        EXPECT_EQ(linhasDiario(), antes + 1);
        const Linha l = ultimaLinha();
        EXPECT_EQ(l.mensagem, c.erro.texto());
        EXPECT_EQ(l.stringPlc, c.leitura);
        if (c.preEtiqueta < 0) {
            EXPECT_TRUE(l.preEtiqueta.isNull());
        } else {
            EXPECT_EQ(l.preEtiqueta.toInt(), c.preEtiqueta);
        }
        EXPECT_TRUE(l.loteEntrada.isNull());
        // Line 1 asks for an error label; it carries the journal row's id.
        ASSERT_EQ(etiquetasErro().size(), etiquetasAntes + 1);
        EXPECT_EQ(etiquetasErro().back(), sql::numberToText(l.id));
        EXPECT_EQ(fonte->respostas.back(), "400: " + c.erro.texto());
    }
}

TEST_F(CicloTest, AGoodBoxIsRecordedLinkedToItsJournalRowAndLabelled) {
    turno(leitura(10101, 100001, 1, "21000g"));
    const Linha l = ultimaLinha();
    ASSERT_EQ(l.mensagem, "Gerado Lote Entrada");
    ASSERT_FALSE(l.loteEntrada.isNull());
    const sql::ResultSet caixa = plant.query(
        "select numero_caixa, peso, quantidade, id_tabela_pcp, id_linha_producao from korva_pcp.lote_entrada "
        "where id_lote_entrada = :id",
        {{"id", l.loteEntrada}});
    ASSERT_EQ(caixa.rows.size(), 1u);
    const QString numero = caixa.rows[0][0].toString();
    EXPECT_FALSE(numero.isEmpty());
    EXPECT_GT(caixa.rows[0][1].toDouble(), 0);
    EXPECT_LT(caixa.rows[0][1].toDouble(), 21);  // net: the tare is off
    EXPECT_EQ(caixa.rows[0][2].toInt(), 1);
    EXPECT_EQ(caixa.rows[0][4].toInt(), 1);
    EXPECT_EQ(l.preEtiqueta.toInt(), 100001);
    QFile etiqueta(porta);
    ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly)) << "no label at the printer";
    const QByteArray zpl = etiqueta.readAll();
    EXPECT_TRUE(zpl.startsWith("^XA")) << zpl.constData();
    EXPECT_TRUE(zpl.contains(numero.toUtf8())) << zpl.constData();
    EXPECT_EQ(fonte->respostas, QStringList{"200: Transação OK"});
    EXPECT_FALSE(corNaLista("Gerado Lote Entrada").isValid());
    EXPECT_TRUE(etiquetasErro().isEmpty());
    // The same pre-label again is a used box.
    turno(leitura(10101, 100001, 1, "21000g"));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro0005.texto());
}

TEST_F(CicloTest, EachCheckOfTheOrderTheLotsAndTheLabelFailsTheBoxWithItsCode) {
    // Destination 1 takes the line's default orders; each lot case sets all of its rules.
    const auto destino = [this](int separa, int coleta, int primeira, int porOp, double maximo) {
        plant.exec("update korva_pec.destino_abate set utiliza_separacao_lote = :s, utiliza_coleta_lote = :c, "
                   "coleta_primeira_caixa_lote = :p, coleta_ultima_caixa_lote = 0, coleta_aleatoria_caixa_lote = 0, "
                   "qtde_caixa_coleta_lote = 0, controle_lote_por_op = :o, qtde_maxima_kg_lote = :m, "
                   "tempo_parada_lote = 1 where id_destino_abate = 1",
                   {{"s", separa}, {"c", coleta}, {"p", primeira}, {"o", porOp}, {"m", maximo}});
    };
    struct Caso {
        const char* what;
        std::function<void()> preparo;
        QString leitura;
        station::ErroCaixa erro;
        int linhas;  // journal rows the box leaves
    } casos[] = {
        {"product without an order on the line", {}, leitura(10301, 100101, 1, "21000g"), station::kErro0006, 1},
        {"net weight below the item's minimum", {}, leitura(10101, 100104, 1, "5000g"), station::kErro0008, 1},
        {"net weight above the item's maximum", {}, leitura(10101, 100107, 1, "40000g"), station::kErro0009, 1},
        {"fewer pieces than the item's minimum", {}, leitura(10101, 100110, 0, "21000g"), station::kErro0011, 1},
        {"more pieces than the item's maximum", {}, leitura(10101, 100113, 41, "21000g"), station::kErro0012, 1},
        {"standard weight outside its window", {}, leitura(10103, 100116, 1, "30000g"), station::kErro0015, 1},
        {"item concluded after the order was chosen",
         [this] {
             plant.exec("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 11");
             thread->Q_OrdemProducao.setSql("select 1 id_tabela_pcp, 11 id_item_tabela_pcp from dual");
         },
         leitura(10101, 100131, 1, "21000g"), station::kErro0016, 1},
        {"label that does not reach the printer",
         [this] {
             plant.exec("update korva_pcp.item_tabela_pcp set situacao = 'A' where id_item_tabela_pcp = 11");
             thread->Q_OrdemProducao.setSql(station::textoSql("ordem_producao"));
             janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", plant.tmp.path("sem/pasta/etiqueta.prn"));
         },
         leitura(10101, 100119, 1, "21000g"), station::kErro9992, 1},
        {"first box of a lot is a sample",
         [&] {
             janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", porta);
             destino(1, 1, 1, 0, 200);
         },
         leitura(10101, 100122, 1, "21000g"), station::kErro0020, 1},
        {"samples taken but no kind chosen",
         [&] {
             plant.exec("delete from korva_pcp.lote_separacao");
             destino(1, 1, 0, 0, 200);
         },
         leitura(10101, 100125, 1, "21000g"), station::kErro0018, 1},
        {"another order of the destination still has weight to produce",
         [&] {
             plant.exec("delete from korva_pcp.lote_separacao");
             destino(1, 0, 0, 1, 1000);
             // Order 5 has a box of product 1 in today's lot.
             plant.exec("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                        "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, "
                        "situacao) select 900, 1, trunc(sysdate), 1, 1, 1000, 20, 0, 'A' from dual");
             plant.exec("update korva_pcp.pre_etiqueta set id_lote_separacao = 900, peso_liquido = 20, "
                        "id_tabela_pcp = 5, sequencia_etiqueta = 1, data_criacao = sysdate where id_pre_etiqueta = 100139");
         },
         leitura(10101, 100137, 1, "21000g"), station::Erro0022("5", 980), 1},
        {"order already full",
         [&] {
             plant.exec("delete from korva_pcp.lote_separacao");
             destino(1, 0, 0, 1, 10);
         },
         leitura(10101, 100128, 1, "21000g"), station::kErro0021, 1},
        {"more pieces than the raw material allows",
         [&] {
             plant.exec("delete from korva_pcp.lote_separacao");
             destino(0, 0, 0, 0, 0);
             plant.exec("delete from korva_pec.pesagem_desossa");
         },
         leitura(10101, 100134, 1, "21000g"), station::kErro0017, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        if (c.preparo) c.preparo();
        const int antes = linhasDiario();
        turno(c.leitura);
        EXPECT_EQ(linhasDiario(), antes + c.linhas);
        EXPECT_EQ(ultimaLinha().mensagem, c.erro.texto());
        EXPECT_EQ(fonte->respostas.back(), "400: " + c.erro.texto());
        EXPECT_EQ(corNaLista(c.erro.texto()), station::kCorErroGeral);
    }
}

TEST_F(CicloTest, AFailedLabelGivesItsReadingOneAnswerAndItIsNot200) {
    janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", plant.tmp.path("sem/pasta/etiqueta.prn"));
    turno(leitura(10101, 100001, 1, "21000g"));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro9992.texto());
    EXPECT_EQ(fonte->respostas, QStringList{"400: " + station::kErro9992.texto()});
}

// Nothing of a standard-weight box may be recorded with the box after it.
TEST_F(CicloTest, ABoxAfterAStandardWeightBoxRecordsNoStandardWeight) {
    const auto pesoPadraoReal = [this] {
        return plant.query("select peso_padrao_real from korva_pcp.lote_entrada where id_lote_entrada = :id",
                           {{"id", ultimaLinha().loteEntrada}})
            .rows.at(0)
            .at(0);
    };
    turno(leitura(10103, 100001, 1, "21000g"));
    ASSERT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada");
    ASSERT_FALSE(pesoPadraoReal().isNull()) << "the first box is not a standard-weight box";
    turno(leitura(10101, 100004, 1, "21000g"));
    ASSERT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada");
    EXPECT_TRUE(pesoPadraoReal().isNull()) << pesoPadraoReal().toDouble();
}

TEST_F(CicloTest, AnErrorLabelIsPrintedOnlyWhenTheBoxLineAsksForOne) {
    plant.exec("update korva_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    turno(leitura(10101, 100001, 1, "0g"));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro0002.texto());
    EXPECT_TRUE(etiquetasErro().isEmpty());
}

TEST_F(CicloTest, ADatabaseErrorStopsTheStationWithAGeneralErrorRow) {
    // The pre-labels' table is gone: the box's lookup fails, which is no fault of the box.
    plant.exec("alter table korva_pcp.pre_etiqueta rename to pre_etiqueta_fora");
    fonte->adicionar(leitura(10101, 100001, 1, "21500g"));
    auto fim = iniciar();
    ASSERT_EQ(fim.wait_for(kTestWaitBound), std::future_status::ready) << "the cycle did not end";
    thread->join();
    const Linha l = ultimaLinha();
    EXPECT_TRUE(l.mensagem.startsWith(station::kErro9999.texto() + "-")) << qPrintable(l.mensagem);
    EXPECT_TRUE(erroThread.load());
    ASSERT_FALSE(fonte->respostas.isEmpty());
    EXPECT_TRUE(fonte->respostas.back().startsWith("500: " + station::kErro9999.texto() + "-"));
    EXPECT_TRUE(log().contains("Finally do execute \"Terminate\""));
}

TEST_F(CicloTest, AStopEndsTheWaitForABoxAtOnce) {
    auto fim = iniciar();
    thread->terminate();
    // Far below the wait's own end (none: it waits for a box until stopped).
    ASSERT_EQ(fim.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the stop did not end the wait";
    thread->join();
    EXPECT_EQ(linhasDiario(), 0);
    EXPECT_FALSE(erroThread.load());
}

}  // namespace
