// The box record a label job writes: its columns, the reprocessed box, internal labels, the
// automatic-production record, and what a failure leaves behind.
#include <functional>
#include <thread>

#include "support/BoxesFixture.h"
#include "labels/GerarLoteEntrada.h"
#include "platform/Exceptions.h"
#include "sql/Query.h"

namespace {

using labels::GerarLoteEntrada;

// Every test runs GerarLoteEntrada on a job and then reads the tables back. The key it leaves in
// idLoteEntradaGerado is how the tests find the new row.
class LoteEntradaTest : public BoxesFixture {
protected:
    // The new box's row, column by column.
    sql::Value coluna(const QString& nome, const sql::Value& id) {
        // A column name cannot be a bound parameter, so it is joined into the text and must be a
        // plain name from the test; the id is bound.
        return one("select " + nome + " from korva_pcp.lote_entrada where id_lote_entrada = :id", {{"id", id}});
    }
    // Drawing from a sequence whose row is gone fails, which lets a test stop a job at a chosen
    // step.
    void removerSequencia(const QString& nome) {
        exec("delete from korva_pcp.esteira_sequence where name = :n", {{"n", nome}});
    }
};

TEST_F(LoteEntradaTest, WritesEveryColumnFromTheRecord) {
    labels::TEtiqueta e = etiquetaValida();
    e.numeroCaixa = "00000077012";
    // The dates carry a time of day on purpose, so that the columns which drop it can be told from
    // those which keep it.
    e.dataProducao = platform::DateTime::fromCalendar(2024, 5, 6, 13, 45);
    e.sequencialProduto = 2;
    e.pesoLiquido = 21.5;
    e.tipoMovimento = 1;
    e.especieMovimento = "PRD";
    e.idParametroLote = 1;
    e.dataValidade = platform::DateTime::fromCalendar(2024, 8, 4, 10, 0);
    e.qtdPC = 12;
    // Given as text but expected back as the number 2, so it is converted on the way into the
    // table.
    e.tipoEmbalagem = "2";
    e.tara = 1.25;
    e.reimpressao = 1;
    e.producao = 1;
    e.taraEmbalagem = 0.45;
    e.taraCaixa = 0.8;
    e.idTabelaPcp = 1;
    e.idIdioma = 3;
    e.idItemTabelaPcp = 12;
    e.dataImpressa = platform::DateTime::fromCalendar(2024, 5, 7, 9, 30);
    e.dataAbate = platform::DateTime::fromCalendar(2024, 5, 3, 8, 0);
    // Stored as id_lote_anterior even though this label is not a reprocessing one: reprocessamento
    // is not set here and is expected back as 0.
    e.idLoteAnteriorRep = 55;
    e.dataCongelamento = platform::DateTime::fromCalendar(2024, 5, 8, 6, 0);
    e.sexo = "M";
    e.codigoSif = "1234";
    e.idLocalProducao = 7;
    e.idLinhaProducao = 2;
    e.idOrdemVenda = 3;
    e.sequencialPedido = 4;
    e.idPallet = 9;
    e.nomeTerminal = "ESTEIRA-DEMO";
    e.pesoPadraoReal = 21.3;
    e.idProcesso = 1;
    e.agruparProcesso = "EMB";
    e.utilizaProcessoProducao = true;
    e.qtdeVara = 3;
    e.idRecipienteIndustrial = 5;
    e.taraTotalVara = 1.5;
    e.pesoRecipiente = 2.5;
    e.idRecepcaoOrigem = 8;
    e.idRastreioOrigem = 6;
    auto j = job(e);

    GerarLoteEntrada(j);

    const sql::Value id = j.etiqueta.idLoteEntradaGerado;
    EXPECT_EQ(id.toInt(), 1);  // first value of korva_pcp.sq_lote_entrada
    // Gives the bare day, for columns that lose their time: a production date of 6 May 13:45 is
    // expected as 6 May 0:00. The slaughter and freezing dates below are built with their hours
    // instead, since those columns keep them.
    const auto dia = [](int y, int m, int d) { return platform::DateTime::fromCalendar(y, m, d).days(); };
    const std::vector<std::pair<QString, sql::Value>> esperado = {
        {"numero_caixa", "00000077012"},
        {"data_producao", dia(2024, 5, 6)},
        {"sequencial_produto", 2},
        {"peso", 21.5},
        {"tipo_movimento", 1},
        {"especie_movimento", "PRD"},
        {"id_parametro_lote", 1},
        {"data_validade", dia(2024, 8, 4)},
        {"quantidade", 12},
        {"tipo_embalagem", 2},
        {"tara_total", 1.25},
        {"reimpressao", 1},
        {"producao", 1},
        {"reprocessamento", 0},
        {"tara_embalagem", 0.45},
        {"tara_caixa", 0.8},
        {"id_tabela_pcp", 1},
        {"id_idioma", 3},
        {"id_item_tabela_pcp", 12},
        {"data_impressa", dia(2024, 5, 7)},
        {"data_abate", platform::DateTime::fromCalendar(2024, 5, 3, 8, 0).days()},
        {"id_lote_anterior", 55},
        {"data_congelamento", platform::DateTime::fromCalendar(2024, 5, 8, 6, 0).days()},
        {"sexo", "M"},
        {"codigo_sif", "1234"},
        {"id_local_producao", 7},
        {"id_linha_producao", 2},
        {"id_ordem_venda", 3},
        {"sequencial_pedido", 4},
        {"id_pallet", 9},
        {"nome_terminal", "ESTEIRA-DEMO"},
        {"peso_padrao_real", 21.3},
        {"id_processo", 1},
        {"agruparprocesso", "EMB"},
        {"utiliza_processo_producao", 1},
        {"qtde_vara", 3},
        {"id_recipiente_industrial", 5},
        {"tara_total_vara", 1.5},
        {"peso_recipiente", 2.5},
        {"id_recepcao_origem", 8},
        {"id_rastreio_origem", 6},
    };
    for (const auto& [nome, valor] : esperado) {
        const sql::Value lido = coluna(nome, id);
        // A null is ruled out first and ends the test, so the comparisons below work on a value
        // that was really stored.
        ASSERT_FALSE(lido.isNull()) << nome.toStdString();
        // Text must match exactly. Numbers and dates are compared as doubles, dates in days, where
        // 1e-9 is less than a tenth of a millisecond and so still shows a lost time of day.
        if (valor.type() == sql::DataType::Text)
            EXPECT_EQ(lido.toString(), valor.toString()) << nome.toStdString();
        else
            EXPECT_NEAR(lido.toDouble(), valor.toDouble(), 1e-9) << nome.toStdString();
    }
    EXPECT_TRUE(mensagens().empty());
}

// One case: preparar clears a single field of the label and coluna is the column that must then be
// null. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct CasoNulo {
    const char* nome;
    std::function<void(labels::TEtiqueta&)> preparar;
    const char* coluna;
};

class LoteEntradaNulos : public LoteEntradaTest, public ::testing::WithParamInterface<CasoNulo> {};

// The fields are filled first and the case clears one of them afterwards. In the other order the
// assignments would overwrite the cleared field, and the null would prove nothing.
TEST_P(LoteEntradaNulos, StoresNull) {
    labels::TEtiqueta e = etiquetaValida();
    e.pesoPadraoReal = 19.9;
    e.idProcesso = 1;
    e.idRecipienteIndustrial = 5;
    e.idRecepcaoOrigem = 8;
    e.idRastreioOrigem = 6;
    e.sexo = "F";
    e.dataAbate = hoje;
    GetParam().preparar(e);
    auto j = job(e);

    GerarLoteEntrada(j);

    EXPECT_TRUE(coluna(GetParam().coluna, j.etiqueta.idLoteEntradaGerado).isNull());
    // Shows that the row was written, so the null above is a stored one and not the result of a
    // missing row.
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada"), 1);
}

// Zero stands for "none" in the ids and the standard weight, so it must be stored as null and not
// as 0; the reception and tracking origins are tried with both zero and null. The last lambda
// names the tests, as in QuandoZeroOuNulo/LoteEntradaNulos.StoresNull/ProcessoZero.
INSTANTIATE_TEST_SUITE_P(
    QuandoZeroOuNulo, LoteEntradaNulos,
    ::testing::Values(
        CasoNulo{"PesoPadraoRealZero", [](labels::TEtiqueta& e) { e.pesoPadraoReal = 0; }, "peso_padrao_real"},
        CasoNulo{"ProcessoZero", [](labels::TEtiqueta& e) { e.idProcesso = 0; }, "id_processo"},
        CasoNulo{"RecipienteZero", [](labels::TEtiqueta& e) { e.idRecipienteIndustrial = 0; }, "id_recipiente_industrial"},
        CasoNulo{"RecepcaoZero", [](labels::TEtiqueta& e) { e.idRecepcaoOrigem = 0; }, "id_recepcao_origem"},
        CasoNulo{"RecepcaoNula", [](labels::TEtiqueta& e) { e.idRecepcaoOrigem = {}; }, "id_recepcao_origem"},
        CasoNulo{"RastreioZero", [](labels::TEtiqueta& e) { e.idRastreioOrigem = 0; }, "id_rastreio_origem"},
        CasoNulo{"RastreioNulo", [](labels::TEtiqueta& e) { e.idRastreioOrigem = {}; }, "id_rastreio_origem"},
        CasoNulo{"OrdemNula", [](labels::TEtiqueta& e) { e.idTabelaPcp = {}; }, "id_tabela_pcp"},
        CasoNulo{"DataAbateNula", [](labels::TEtiqueta& e) { e.dataAbate = {}; }, "data_abate"},
        CasoNulo{"SexoNulo", [](labels::TEtiqueta& e) { e.sexo = {}; }, "sexo"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(LoteEntradaTest, RejectedLabelWritesNothing) {
    auto j = job();
    // A rejected label must not leave a key behind either: a filled idLoteEntradaGerado would
    // point to a box that does not exist.
    j.validouEtq = false;
    GerarLoteEntrada(j);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada"), 0);
    EXPECT_TRUE(j.etiqueta.idLoteEntradaGerado.isNull());
}

TEST_F(LoteEntradaTest, ReprocessingRetiresTheEarlierBoxIntoItsLotAccount) {
    addBox(500, "00000050012", 4);  // product 4 keeps its boxes in store room 20
    labels::TEtiqueta e = etiquetaValida();
    e.reprocessamento = 1;
    // The earlier box is found by this key, and the same key is stored in the new row as its link
    // back.
    e.idLoteAnteriorRep = 500;
    auto j = job(e);

    GerarLoteEntrada(j);

    // The earlier box stays in the table, marked both reprocessed and cancelled, instead of being
    // deleted.
    const auto antigo = query("select reprocessamento, cancelado from korva_pcp.lote_entrada where id_lote_entrada = 500");
    EXPECT_EQ(antigo.rows.at(0)[0].toInt(), 1);
    EXPECT_EQ(antigo.rows.at(0)[1].toInt(), 1);
    const auto conta = query("select id_lote_entrada, codigo_almoxarifado, numero_caixa, entrada_saida "
                             "from korva_pcp.conta_corrente_lote");
    // One "S" line takes the box out of stock. Its number and store room belong to box 500 and its
    // product 4, not to the new label.
    ASSERT_EQ(conta.rows.size(), 1u);
    EXPECT_EQ(conta.rows[0][0].toInt(), 500);
    EXPECT_EQ(conta.rows[0][1].toInt(), 20);
    EXPECT_EQ(conta.rows[0][2].toString(), "00000050012");
    EXPECT_EQ(conta.rows[0][3].toString(), "S");
    EXPECT_EQ(coluna("reprocessamento", j.etiqueta.idLoteEntradaGerado).toInt(), 1);
    EXPECT_EQ(coluna("id_lote_anterior", j.etiqueta.idLoteEntradaGerado).toInt(), 500);
}

TEST_F(LoteEntradaTest, ReprocessingOfAMissingBoxOnlyInsertsTheNewOne) {
    labels::TEtiqueta e = etiquetaValida();
    e.reprocessamento = 1;
    // No box has this key. There is nothing to retire, so no account line is written and the job
    // goes on without a message.
    e.idLoteAnteriorRep = 999;
    auto j = job(e);

    GerarLoteEntrada(j);

    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada"), 1);
    EXPECT_EQ(count("select count(*) from korva_pcp.conta_corrente_lote"), 0);
    EXPECT_TRUE(mensagens().empty());
}

// Interna labels wait in their own table until a box takes them. The query given to the job
// selects the free ones of one barcode, and whether it is open decides if they are linked.
class EtiquetasInternas : public LoteEntradaTest {
protected:
    void SetUp() override {
        LoteEntradaTest::SetUp();
        // Two labels share the barcode CX-A and the third has another, so a link made too widely
        // would show up as id 3.
        exec("insert into korva_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras) "
             "values (1, 'CX-A'), (2, 'CX-A'), (3, 'CX-B')");
        // The condition on id_lote_entrada makes a label drop out of the result once it is linked,
        // provided the query is run again.
        internas.setSql("select id_etiqueta_interna ID from korva_pcp.etiqueta_interna "
                        "where codigo_barras = :cb and id_lote_entrada is null");
        // The parameter is set but the query stays closed; a test that wants the labels linked has
        // to open it.
        internas.setParam("cb", "CX-A");
    }
    QList<int> vinculadas() {
        QList<int> ids;
        for (const auto& r : query("select id_etiqueta_interna from korva_pcp.etiqueta_interna "
                                   "where id_lote_entrada is not null order by 1").rows)
            ids << static_cast<int>(r[0].toInt());
        return ids;
    }
    // The label holds a plain pointer to this query, so it is a member of the fixture and outlives
    // the job in each test.
    sql::Query internas{"Data_Base"};
};

TEST_F(EtiquetasInternas, OpenQueryRowsAreLinkedAndTheQueryReopened) {
    internas.open();
    labels::TEtiqueta e = etiquetaValida();
    e.Q_EtiquetaInterna = &internas;
    auto j = job(e);

    GerarLoteEntrada(j);

    // Both CX-A labels are linked, not just the row the query stood on after opening.
    EXPECT_EQ(vinculadas(), (QList<int>{1, 2}));
    EXPECT_EQ(count("select count(*) from korva_pcp.etiqueta_interna where id_lote_entrada = :id",
                    {{"id", j.etiqueta.idLoteEntradaGerado}}),
              2);
    ASSERT_TRUE(internas.isOpen());
    EXPECT_EQ(internas.recordCount(), 0);  // reopened: its labels are no longer free
}

TEST_F(EtiquetasInternas, ClosedQueryIsLeftAlone) {
    labels::TEtiqueta e = etiquetaValida();
    e.Q_EtiquetaInterna = &internas;
    auto j = job(e);

    // The job must not open the query by itself: labels 1 and 2 would match, yet they stay free.
    GerarLoteEntrada(j);

    EXPECT_TRUE(vinculadas().isEmpty());
    EXPECT_FALSE(internas.isOpen());
}

TEST_F(LoteEntradaTest, AutomaticProductionRecordsTheReading) {
    labels::TEtiqueta e = etiquetaValida();
    e.geraProducaoAutomatica = true;
    e.PreEtiquetasLeitura = "ABC";
    e.PreEtiquetaQtdePecas = 6;
    // In the record's text the weight is multiplied by 1000 and the pieces are written with two
    // digits, so 12.345 and 6 turn into "12345g" and "06".
    e.pesoLiquido = 12.345;
    e.PreEtiquetaID = 100001;
    // Half a day is noon. The automatic record has to keep it, while the box row stores the
    // production day alone.
    e.dataProducao = platform::DateTime(hoje.days() + 0.5);
    auto j = job(e);

    GerarLoteEntrada(j);

    const auto rs = query("select id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, "
                          "data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, "
                          "origem_automatica from korva_pcp.producao_automatica");
    ASSERT_EQ(rs.rows.size(), 1u);
    const auto& r = rs.rows[0];
    EXPECT_EQ(r[0].toInt(), 1);
    EXPECT_EQ(r[1].toInt(), 1);
    EXPECT_EQ(r[2].toInt(), 100001);
    // The record points to the box written in the same call, so the box's key must be known before
    // the record is inserted.
    EXPECT_EQ(r[3].toInt(), j.etiqueta.idLoteEntradaGerado.toInt());
    EXPECT_DOUBLE_EQ(r[4].toDouble(), hoje.days() + 0.5);  // date and time, not truncated
    // The creation time comes from the running clock, so it is compared within an hour, 1/24 of a
    // day.
    EXPECT_NEAR(r[5].toDouble(), database::DataHoraServidor().days(), 1.0 / 24);
    EXPECT_EQ(r[6].toString(), "KORVA$ADMIN");
    EXPECT_EQ(r[7].toString(), "ABC%06%12345g");
    EXPECT_EQ(r[8].toString(), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
    EXPECT_EQ(r[9].toInt(), 1);
    EXPECT_EQ(r[10].toInt(), 0);
}

TEST(StringPlc, JoinsReadingPiecesAndGrams) {
    // Puts the plant's number format in force for this test, which has no fixture to set it; the
    // guard restores the earlier settings at the end.
    platform::FormatSettingsGuard formato(formatoPlanta());
    struct Caso {
        const char* leitura;
        double pecas;
        double peso;
        const char* esperado;
    };
    // Two digits are a minimum for the pieces: 0 gives "00" and 124 stays whole. The weight times
    // 1000 keeps a fraction if there is one, so 1.2345 gives "1234.5g" with a point, while 0.5
    // gives plain "500g".
    for (const Caso& c : {Caso{"ABC", 6, 12.345, "ABC%06%12345g"}, Caso{"0001010100100001", 12, 0.5, "0001010100100001%12%500g"},
                          Caso{"X", 0, 1.2345, "X%00%1234.5g"}, Caso{"", 124, 30, "%124%30000g"}})
        EXPECT_EQ(labels::stringPlc(c.leitura, c.pecas, c.peso), QString(c.esperado)) << c.esperado;
}

TEST_F(LoteEntradaTest, FailingAutomaticProductionCancelsTheBoxAndEndsTheJob) {
    addBox(500, "00000050012", 4);
    // The record's key is already taken, so its insert fails after the box row was written.
    exec("insert into korva_pcp.producao_automatica (id_producao_automatica) values (1)");
    labels::TEtiqueta e = etiquetaValida();
    e.geraProducaoAutomatica = true;
    // Adds a retired box to what must be undone: by the time the record fails, box 500 has been
    // marked and its account line written.
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 500;
    auto j = job(e);

    EXPECT_THROW(GerarLoteEntrada(j), platform::SilentAbort);

    const auto msgs = mensagens();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].text.startsWith("Problemas ao gerar Etiqueta Testeira! \r")) << msgs[0].text.toStdString();
    // The fixed beginning is 39 characters long, so a size above 40 means that at least two more
    // characters follow it.
    EXPECT_GT(msgs[0].text.size(), 40);  // followed by the database's error
    EXPECT_EQ(msgs[0].fontSize, 12);
    EXPECT_TRUE(msgs[0].errorSound);
    // The new box is gone, with its reason on record; the reprocessed box is back in stock.
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = :id",
                    {{"id", j.etiqueta.idLoteEntradaGerado}}),
              0);
    // The label keeps the key of the removed box, which is how its cancellation is found. The
    // reason is the shown message with "05-" before it, where a failing lot update writes "06-".
    EXPECT_EQ(one("select motivo from korva_pcp.lote_entrada_cancelamento where id_lote_entrada = :id",
                  {{"id", j.etiqueta.idLoteEntradaGerado}})
                  .toString(),
              "05-" + msgs[0].text);
    const auto antigo = query("select reprocessamento, cancelado from korva_pcp.lote_entrada where id_lote_entrada = 500");
    EXPECT_EQ(antigo.rows.at(0)[0].toInt(), 0);
    EXPECT_EQ(antigo.rows.at(0)[1].toInt(), 0);
    // The "S" line of box 500 went away with the cancellation; if it stayed, the account would
    // show a box in stock as taken out.
    EXPECT_EQ(count("select count(*) from korva_pcp.conta_corrente_lote"), 0);
    EXPECT_EQ(count("select count(*) from korva_pcp.producao_automatica"), 1);
}

TEST_F(LoteEntradaTest, FailureBeforeTheInsertNeverTouchesEarlierBoxes) {
    // The job's first label was recorded; its second one cannot draw a key.
    addBox(500, "00000050012", 4);
    // An entry line that was there before the job. It would be lost if undoing the reprocessing
    // cleared the account of box 500 without that reprocessing having taken place.
    exec("insert into korva_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, entrada_saida, "
         "data_criacao) values (90, 500, 'E', sysdate)");
    labels::TEtiqueta e = etiquetaValida();
    auto j = job(e);
    GerarLoteEntrada(j);
    // Kept apart because the same label is used again for the second call.
    const sql::Value primeira = j.etiqueta.idLoteEntradaGerado;
    // Removed after the first call, so that one box is on record and the next draw is what fails.
    // The label still holds the first box's key at that point, and a cancellation that trusted it
    // would delete the wrong box.
    removerSequencia("sq_lote_entrada");
    j.etiqueta.reprocessamento = 1;
    j.etiqueta.idLoteAnteriorRep = 500;

    EXPECT_THROW(GerarLoteEntrada(j), platform::SilentAbort);

    const auto msgs = mensagens();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, QStringLiteral("Problemas ao gerar Etiqueta Testeira! \rSequence korva_pcp.sq_lote_entrada não existe!"));
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = :id", {{"id", primeira}}), 1);
    // No new row was written, so there is nothing to cancel; box one is still there and no reason
    // is recorded.
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada_cancelamento"), 0);
    EXPECT_EQ(count("select count(*) from korva_pcp.conta_corrente_lote where id_conta_corrente_lote = 90"), 1);
}

TEST_F(LoteEntradaTest, JobsOnTwoThreadsRecordTheirOwnBoxes) {
    // Label jobs run on their own threads and share the one session.
    labels::TEtiqueta a = etiquetaValida();
    // The box numbers tell the two jobs apart, so a value that crosses from one thread to the
    // other shows up in the rows.
    a.numeroCaixa = "A";
    a.geraProducaoAutomatica = true;
    labels::TEtiqueta b = etiquetaValida();
    b.numeroCaixa = "B";
    b.geraProducaoAutomatica = true;
    auto ja = job(a);
    auto jb = job(b);
    // Each thread works on its own job, held by reference, so both must be joined before the jobs
    // are read or go out of scope. An exception leaving either lambda would end the whole test
    // program.
    std::thread ta([&] { GerarLoteEntrada(ja); });
    std::thread tb([&] { GerarLoteEntrada(jb); });
    ta.join();
    tb.join();

    ASSERT_NE(ja.etiqueta.idLoteEntradaGerado, jb.etiqueta.idLoteEntradaGerado);
    EXPECT_EQ(coluna("numero_caixa", ja.etiqueta.idLoteEntradaGerado).toString(), "A");
    EXPECT_EQ(coluna("numero_caixa", jb.etiqueta.idLoteEntradaGerado).toString(), "B");
    // Two different box keys among the automatic records mean that neither job recorded the
    // other's box.
    EXPECT_EQ(count("select count(distinct id_lote_entrada) from korva_pcp.producao_automatica"), 2);
}

}  // namespace
