// A demo plant reused on a later day is rescheduled for that day.
#include "support/PlantFixture.h"

namespace {

// Each test creates the plant itself.
class PlantDbDemoDay : public PlantFixture {
protected:
    PlantDbDemoDay() : PlantFixture(Plant::None) {}
};

TEST_F(PlantDbDemoDay, OldDemoIsMovedToTodayAndRecordedBoxesKeepTheirDates) {
    createDb(true);
    {
        auto c = open();
        // as if the demo had been created three days ago, with one box recorded then
        c->execute("update korva_pcp.tabela_pcp set data_programacao = data_programacao - 3");
        c->execute("update korva_pcp.parametro_lote set data_lote = data_lote - 3, numero_lote = 1");
        c->execute("update korva_pec.registro_abate set data_abate = data_abate - 3");
        c->execute("insert into korva_pcp.lote_entrada (id_lote_entrada, data_producao) values (1, trunc(sysdate) - 3)");
        plantdb::create(file + ".tmp", false);  // an unrelated plant without demo
        EXPECT_FALSE(plantdb::moveDemoToToday(file + ".tmp"));
    }
    // the day the demo was scheduled for, three days back
    {
        auto c = open();
        c->execute("update esteira_plantdb set demo_day = demo_day - 3");
    }
    ASSERT_TRUE(plantdb::moveDemoToToday(file));

    auto c = open();
    EXPECT_EQ(one(*c, "select count(*) from korva_pcp.tabela_pcp where data_programacao <> trunc(sysdate)").toInt(), 0);
    EXPECT_EQ(one(*c, "select count(*) from korva_pec.registro_abate where data_abate <> trunc(sysdate)").toInt(), 0);
    EXPECT_EQ(one(*c, "select numero_lote from korva_pcp.parametro_lote where id_parametro_lote = 1").toString(),
              one(*c, "select to_char(sysdate, 'YYYYDDD') from dual").toString());
    EXPECT_EQ(one(*c, "select data_producao from korva_pcp.lote_entrada").toDouble(),
              one(*c, "select trunc(sysdate) - 3 from dual").toDouble());
    EXPECT_EQ(one(*c, "select demo_day from esteira_plantdb").toDouble(), one(*c, "select trunc(sysdate) from dual").toDouble());
}

}  // namespace
