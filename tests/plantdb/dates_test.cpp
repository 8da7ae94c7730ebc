// Texts written into DATE columns become dates, as Oracle converts them.
#include "support/PlantFixture.h"
#include "sql/Error.h"

namespace {

class PlantDbDates : public PlantFixture {
protected:
    PlantDbDates() : PlantFixture(Plant::None) {}
    void SetUp() override {
        createDb(false);
        c_ = open();
    }
    std::shared_ptr<sql::Connection> c_;
};

TEST_F(PlantDbDates, FailedBoxJournalRowWithTextDateStoresADate) {
    using platform::DateTime;
    struct Case {
        const char* text;
        sql::Value stored;
    };
    int id = 0;
    for (const Case& k : {Case{"15/12/2025 10:30:00", DateTime::fromCalendar(2025, 12, 15, 10, 30).days()},
                          Case{"15/12/2025", DateTime::fromCalendar(2025, 12, 15).days()},
                          Case{"2025-12-15 06:00:00", DateTime::fromCalendar(2025, 12, 15, 6).days()},
                          Case{"46000.5", 46000.5}, Case{"", nullptr}}) {
        // the failed-box row: ids and date as texts
        c_->execute("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                    "id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, mensagem_erro) "
                    "values (:id, 1, :pre, NULL, :data, sysdate, 'ERROR_0008: Peso abaixo do permitido')",
                    {{"id", ++id}, {"pre", "100001"}, {"data", QString(k.text)}});
        const auto rs = c_->execute("select typeof(data_producao), data_producao, typeof(id_pre_etiqueta) "
                                    "from korva_pcp.producao_automatica where id_producao_automatica = :id",
                                    {{"id", id}});
        const auto& r = rs.rows.at(0);
        if (k.stored.isNull()) {
            EXPECT_EQ(r[0].toString(), "null") << k.text;
        } else {
            // a whole day number is kept as an integer by the column's numeric affinity
            EXPECT_TRUE(r[0].toString() == "real" || r[0].toString() == "integer") << k.text;
            EXPECT_NEAR(r[1].toDouble(), k.stored.toDouble(), 1e-6) << k.text;
        }
        EXPECT_EQ(r[2].toString(), "integer") << k.text;
    }
}

TEST_F(PlantDbDates, UpdatedTextDateIsConvertedAndNonsenseIsRefused) {
    c_->execute("insert into korva_pcp.lote_entrada (id_lote_entrada, data_validade) values (1, 46000)");
    c_->execute("update korva_pcp.lote_entrada set data_validade = '01/02/2026' where id_lote_entrada = 1");
    EXPECT_DOUBLE_EQ(one(*c_, "select data_validade from korva_pcp.lote_entrada").toDouble(),
                     platform::DateTime::fromCalendar(2026, 2, 1).days());
    EXPECT_THROW(c_->execute("update korva_pcp.lote_entrada set data_validade = 'amanhã'"), sql::Error);
}

}  // namespace
