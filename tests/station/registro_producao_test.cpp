// The box record and the station's journal rows on the demo plant.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "database/Korva.h"
#include "station/ErroCaixa.h"
#include "station/RegistroProducao.h"
#include "support/EstacaoFixture.h"

namespace {

using sql::Value;

// Writes box records and journal rows through the station's functions, then reads them back by id
// from the demo plant's tables and compares them column by column. SetUp leaves one complete box
// and the product query behind it; each test bends a few fields and calls the function it checks.
// A box record takes two calls in order: PrepararLoteEntrada puts the new id into the box, and
// InserirLoteEntrada writes the row under that id. A journal row written afterwards picks up the
// same id from the box, which is how the two tables are linked.
class RegistroProducaoTest : public EstacaoFixture {
protected:
    void SetUp() override {
        EstacaoFixture::SetUp();
        // Taken before a test writes anything, so a creation or label time at or after it shows
        // the row was stamped by the call under test. It also fixes the day that the box's dates
        // are counted from.
        agora = database::DataHoraServidor();
        caixaPadrao();
    }

    // Starts from an empty Caixa, so it also serves as a reset: the journal test calls it before
    // each case, and no field changed by one case reaches the next.
    void caixaPadrao() {
        caixa = station::Caixa{};
        // A box of product 1 (order 1, item 11) on line 1, read from pre-label 100001.
        caixa.leitura.texto = "000010101000010000100F02%18500g";
        // The leading zeros are dropped when this is stored as a number: the journal rows are
        // expected to hold pre-label 100001.
        caixa.FNumeroCaixa = "0000100001";
        caixa.FSequencialProduto = "1";
        caixa.FPecas = "02";
        caixa.Peso_Gravar = 18.5;
        caixa.p_tara = 1.25;
        caixa.vLinhaProducao = 1;
        caixa.vEmpresa = 1;
        caixa.numero_op = "1";
        // Dates are day counts with the time as a fraction: 0.25 is 06:00 of today and 0.5 is
        // 12:00.
        caixa.data_producao = Value(platform::DateTime(agora.datePart().days() + 0.25));
        caixa.data_impressa = Value(platform::DateTime(agora.datePart().days() + 0.5));
        caixa.data_Validade = Value(platform::DateTime(agora.datePart().days() + 90));
        // 18:00 of the day before. The time is there on purpose: the box record must keep only the
        // day, so the expected value is dia - 1 and not dia - 0.25.
        caixa.data_abate = Value(platform::DateTime(agora.datePart().days() - 1 + 0.75));
        caixa.Origem = "P";
        caixa.sexo = "M";
        caixa.codigo_almoxarifado = 10;
        caixa.tara_embalagem = 0.4;
        caixa.peso_embalagem_externa = 0.85;
        caixa.parametro_lote = 1;
        caixa.idioma_padrao = 1;
        caixa.codigoSIF = 1234;
        // A one-row query stands in for the product details, so the sales order is known to be 77.
        // Its text uses neither parameter below; they carry order 1 and item 11, the values the
        // record is checked against.
        t->Q_DetalhesProduto.setSql("select 77 id_ordem_venda from dual");
        t->Q_DetalhesProduto.setParam("ORDEM_PRODUCAO", 1);
        t->Q_DetalhesProduto.setParam("ID_ITEM_TABELA_PCP", 11);
        t->Q_DetalhesProduto.open();
    }

    // Returns the first row found, keyed by lower-case column name, or an empty map when no row
    // has the id. Callers must check for the empty map first: operator[] on a missing column adds
    // a null Value, which would satisfy a check for null. Only the id is bound; table and key
    // names go into the SQL as they are.
    std::map<QString, Value> linha(const QString& tabela, const QString& chave, double id) {
        const sql::ResultSet rs =
            plant.query("select * from korva_pcp." + tabela + " where " + chave + " = :id", {{"id", id}});
        std::map<QString, Value> r;
        if (rs.rows.empty()) return r;
        for (size_t i = 0; i < rs.columns.size(); ++i) r[rs.columns[i].name.toLower()] = rs.rows[0][i];
        return r;
    }
    std::map<QString, Value> jornal(double id) { return linha("producao_automatica", "id_producao_automatica", id); }
    // Finds the newest row by its highest id, for the functions whose result gives no id. This
    // holds as long as ids grow with each insert.
    double ultimoJornal() { return plant.one("select max(id_producao_automatica) from korva_pcp.producao_automatica").toDouble(); }

    platform::DateTime agora;
};

TEST_F(RegistroProducaoTest, BoxRecordHoldsEveryColumnOfTheBox) {
    // The sequence's value before the call; the prepared id must be exactly the next one.
    const double antes = plant.one("select value from korva_pcp.esteira_sequence where name = 'sq_lote_entrada'").toDouble();
    station::PrepararLoteEntrada(*t, caixa);
    EXPECT_EQ(caixa.vIdLoteEntrada, antes + 1);
    EXPECT_EQ(caixa.v_especieMovimento, "PRD");  // movement type 1 of the plant's parameters
    station::InserirLoteEntrada(*t, caixa, "00000001012");

    auto r = linha("lote_entrada", "id_lote_entrada", caixa.vIdLoteEntrada);
    ASSERT_FALSE(r.empty());
    const double dia = agora.datePart().days();
    const std::map<QString, Value> esperado = {
        {"numero_caixa", "00000001012"},
        {"data_producao", dia + 0.25},
        {"sequencial_produto", 1},
        {"peso", 18.5},
        {"tipo_movimento", 1},
        {"especie_movimento", "PRD"},
        {"data_validade", dia + 90},
        {"quantidade", 2},
        {"tipo_embalagem", 1},
        {"tara_total", 1.25},
        {"estorno", 0},
        {"segunda_via", 0},
        {"reprocessamento", 0},
        {"reimpressao", 0},
        {"producao", 1},
        {"liberado", 0},
        {"codigo_almoxarifado", 10},
        {"tara_embalagem", 0.4},
        {"tara_caixa", 0.85},
        {"usuario_criacao", database::UsuarioAtual()},
        {"id_idioma", 1},
        {"data_impressa", dia + 0.5},
        {"sexo", "M"},
        {"origem", "P"},
        {"nome_terminal", "ESTEIRA-DEMO"},
        {"id_tabela_pcp", 1},
        {"id_item_tabela_pcp", 11},
        {"id_parametro_lote", 1},
        {"id_linha_producao", 1},
        {"codigo_sif", "1234"},
        {"utiliza_processo_producao", 0},
        {"peso_recipiente", 0},
        {"qtde_vara", 0},
        {"tara_total_vara", 0},
        {"id_ordem_venda", 77},
        {"data_abate", dia - 1},  // the date alone
        {"peso_padrao_real", Value()},  // 0 stored as null
        {"id_processo", Value()},
    };
    // The type of the expected value picks the comparison: text must match exactly, null is
    // settled by the isNull check, and numbers and dates are compared as doubles. For a date, 1e-6
    // of a day is just under a tenth of a second.
    for (const auto& [coluna, valor] : esperado) {
        SCOPED_TRACE(coluna.toStdString());
        // Without this check a misspelt or absent column would read as null and pass where null is
        // expected.
        ASSERT_TRUE(r.count(coluna));
        EXPECT_EQ(r[coluna].isNull(), valor.isNull());
        if (valor.type() == sql::DataType::Text) {
            EXPECT_EQ(r[coluna].toString(), valor.toString());
        } else if (!valor.isNull()) {
            EXPECT_NEAR(r[coluna].toDouble(), valor.toDouble(), 1e-6);
        }
    }
    EXPECT_GE(r["data_etiqueta"].toDouble(), agora.days());
    // Guards the list above: its 38 entries and the two columns checked apart make 40. A key
    // entered twice would collapse in the map and lower the count.
    EXPECT_EQ(esperado.size() + 2, 40u);  // with id_lote_entrada and data_etiqueta

    // The computed columns: language, and the values stored as null when 0.
    struct Caso {
        // The thread's language wins unless it is 0: 0 with default 2 stores 2, while 3 with
        // default 2 stores 3.
        double idioma, idiomaPadrao, pesoPadraoReal, idProcesso;
        Value idIdioma, pesoPadrao, processo;
    } casos[] = {
        {0, 2, 0, 0, 2, Value(), Value()},
        {3, 2, 12.5, 1, 3, 12.5, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        t->idioma = c.idioma;
        caixa.idioma_padrao = c.idiomaPadrao;
        caixa.vPesoPadraoReal = c.pesoPadraoReal;
        caixa.vIdProcesso = c.idProcesso;
        // Repeated in each round to give the box a new id. Both rounds use the same box number, so
        // the id is what tells their rows apart.
        station::PrepararLoteEntrada(*t, caixa);
        station::InserirLoteEntrada(*t, caixa, "00000001013");
        auto s = linha("lote_entrada", "id_lote_entrada", caixa.vIdLoteEntrada);
        EXPECT_EQ(s["id_idioma"].toDouble(), c.idIdioma.toDouble());
        // The null check is the one that would catch a 0 stored in place of null.
        EXPECT_EQ(s["peso_padrao_real"].isNull(), c.pesoPadrao.isNull());
        EXPECT_EQ(s["peso_padrao_real"].toDouble(), c.pesoPadrao.toDouble());
        EXPECT_EQ(s["id_processo"].isNull(), c.processo.isNull());
        EXPECT_EQ(s["id_processo"].toDouble(), c.processo.toDouble());
    }
}

TEST_F(RegistroProducaoTest, BoxRecordWithoutAProductionDateIsAnError) {
    caixa.data_producao = Value();
    // Stands outside the EXPECT_THROW checks: preparing must succeed without the date, and only
    // the two inserts may refuse it.
    station::PrepararLoteEntrada(*t, caixa);
    EXPECT_THROW(station::InserirLoteEntrada(*t, caixa, "1"), std::exception);
    EXPECT_THROW(station::InserirProducaoCaixa(*t, caixa), std::exception);
    EXPECT_EQ(plant.count("select count(*) from korva_pcp.lote_entrada"), 0);
}

TEST_F(RegistroProducaoTest, JournalRowsFollowTheRulesOfTheirKind) {
    const double dia = agora.datePart().days();
    enum Tipo { Gravada, Erro, ErroGeral };
    struct Caso {
        const char* what;
        Tipo tipo;
        // Takes the box by reference, so a case can change single fields or replace the whole box.
        std::function<void(station::Caixa&)> preparo;
        // Expected columns; a missing key is not checked, Value() is null.
        std::map<QString, Value> colunas;
    } casos[] = {
        {"good box", Gravada, [](station::Caixa& e) { e.vIdLoteEntrada = 500; },
         {{"id_linha_producao", 1}, {"id_pre_etiqueta", 100001}, {"id_lote_entrada", 500},
          {"data_producao", dia + 0.25}, {"string_plc", "000010101000010000100F02%18500g"},
          {"mensagem_erro", "Gerado Lote Entrada"}, {"id_tabela_pcp", 1}, {"origem_automatica", 1}}},
        {"failed box with its pre-label", Erro, [](station::Caixa& e) { e.vERRO = station::kErro0005; },
         {{"id_linha_producao", 1}, {"id_pre_etiqueta", 100001}, {"id_lote_entrada", Value()},
          {"data_producao", dia + 0.25}, {"mensagem_erro", station::kErro0005.texto()}, {"id_tabela_pcp", 1},
          {"origem_automatica", 1}}},
        {"pre-label that does not exist", Erro, [](station::Caixa& e) { e.vERRO = station::kErro0004; },
         {{"id_pre_etiqueta", Value()}, {"mensagem_erro", station::kErro0004.texto()}}},
        {"empty reading before the line is known", Erro,
         [](station::Caixa& e) {
             e = station::Caixa{};
             // Must follow the replacement above, which would otherwise wipe the error.
             e.vERRO = station::kErro0023;
         },
         {{"id_linha_producao", 1}, {"id_pre_etiqueta", Value()}, {"id_lote_entrada", Value()},
          {"data_producao", Value()}, {"string_plc", Value()}, {"mensagem_erro", station::kErro0023.texto()},
          {"id_tabela_pcp", Value()}}},
        {"box with its box record that failed later", Erro,
         [](station::Caixa& e) {
             e.vIdLoteEntrada = 501;
             e.vLinhaProducao = 2;
             e.vERRO = station::kErro9992;
         },
         {{"id_linha_producao", 2}, {"id_lote_entrada", 501}, {"mensagem_erro", station::kErro9992.texto()}}},
        {"general error", ErroGeral, [](station::Caixa& e) { e.vERRO = station::kErro0004; },
         {{"id_linha_producao", 1}, {"id_pre_etiqueta", 100001}, {"data_producao", dia + 0.25},
          {"mensagem_erro", "ERROR_9999: Erro geral-falha de teste"}, {"id_tabela_pcp", 1}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        caixaPadrao();
        c.preparo(caixa);
        // Read just before the write, so that antes + 1 below means this call added exactly one
        // row.
        const double antes = ultimoJornal();
        double id = 0;
        switch (c.tipo) {
        case Gravada: id = station::InserirProducaoCaixa(*t, caixa); break;
        // The number comes back as text without padding: after row 41 it would be "42".
        case Erro: {
            const QString texto = station::InserirProducaoErro(*t, caixa);
            id = texto.toDouble();
            EXPECT_EQ(texto, QString::number(antes + 1));  // the error label's number
            break;
        }
        case ErroGeral:
            station::InserirProducaoErroGeral(*t, caixa, "falha de teste");
            id = ultimoJornal();
            // The case starts with kErro0004, which leaves the pre-label null in an ordinary error
            // row. Here the general error replaces that code in the box, and the pre-label is
            // kept.
            EXPECT_EQ(caixa.vERRO.codigo, 9999);
            break;
        }
        EXPECT_EQ(id, antes + 1);
        auto r = jornal(id);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r["usuario_criacao"].toString(), database::UsuarioAtual());
        EXPECT_GE(r["data_criacao"].toDouble(), agora.days());
        for (const auto& [coluna, valor] : c.colunas) {
            SCOPED_TRACE(coluna.toStdString());
            // An empty string counts as null here, whereas the box record's test asks for a real
            // null.
            if (valor.isNull())
                EXPECT_TRUE(r[coluna].isNull() || r[coluna].toString().isEmpty()) << r[coluna].toString().toStdString();
            else if (valor.type() == sql::DataType::Text)
                EXPECT_EQ(r[coluna].toString(), valor.toString());
            else
                EXPECT_NEAR(r[coluna].toDouble(), valor.toDouble(), 1e-6);
        }
    }
}

TEST_F(RegistroProducaoTest, GoodBoxRowIsLinkedToItsBoxRecord) {
    station::PrepararLoteEntrada(*t, caixa);
    station::InserirLoteEntrada(*t, caixa, "00000001012");
    // Runs after the two calls above because it takes the record's id from the box; the join finds
    // its one row only if that id was stored.
    const double id = station::InserirProducaoCaixa(*t, caixa);
    EXPECT_EQ(plant.count("select count(*) from korva_pcp.producao_automatica pa "
                          "join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada "
                          "where pa.id_producao_automatica = :id and le.numero_caixa = '00000001012'",
                          {{"id", id}}),
              1);
}

TEST_F(RegistroProducaoTest, FailedStartIsRecordedWithoutAThread) {
    // Drops the thread first, so the call has only the line number and the message to work from.
    t.reset();
    station::RegistrarErroPreparacao(4, station::kErro9994.texto());
    auto r = jornal(ultimoJornal());
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r["id_linha_producao"].toInt(), 4);
    EXPECT_EQ(r["mensagem_erro"].toString(), station::kErro9994.texto());
    EXPECT_EQ(r["origem_automatica"].toInt(), 1);
    // With no box read yet, the columns that describe one must be null.
    for (const char* nula : {"id_pre_etiqueta", "id_lote_entrada", "data_producao", "string_plc", "id_tabela_pcp"}) {
        SCOPED_TRACE(nula);
        EXPECT_TRUE(r[nula].isNull());
    }
}

}  // namespace
