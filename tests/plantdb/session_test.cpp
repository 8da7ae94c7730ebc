// What belongs to one connection: the session tables, the company, the package variables.
#include "support/PlantFixture.h"
#include "sql/sqlite/SqliteDriver.h"

namespace {

class PlantDbSession : public PlantFixture {
protected:
    PlantDbSession() : PlantFixture(Plant::None) {}
    void SetUp() override {
        createDb(true);
        a_ = open();
        b_ = open();
    }
    std::shared_ptr<sql::Connection> a_, b_;
};

TEST_F(PlantDbSession, SessionTablesArePrivateToEachConnection) {
    struct Case {
        const char* insert;
        const char* count;
    };
    for (const Case& k : {Case{"insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)",
                               "select count(*) from korva.korva_session where name like '*BDE*%'"},
                          Case{"INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 9 , 12 )",
                               "select count(*) from korva.clausula_in where chave = 9"}}) {
        a_->execute(k.insert);
        EXPECT_EQ(one(*a_, k.count).toInt(), 1) << k.insert;
        EXPECT_EQ(one(*b_, k.count).toInt(), 0) << k.insert;
    }
    a_->execute("delete korva.korva_session where name like '*BDE*%'");
    EXPECT_EQ(one(*a_, "select count(*) from korva.korva_session").toInt(), 0);
}

TEST_F(PlantDbSession, CompanyIsKeptPerConnectionAndDefaultsToOne) {
    const QString get = "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual";
    EXPECT_EQ(one(*a_, get).toInt(), 1);
    a_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 7}});
    EXPECT_EQ(one(*a_, get).toInt(), 7);
    EXPECT_EQ(one(*b_, get).toInt(), 1);
}

TEST_F(PlantDbSession, NlsParametersSwitchTheSessionToDecimalComma) {
    a_->execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    auto& driverA = dynamic_cast<sql::SqliteDriver&>(a_->driver());
    auto& driverB = dynamic_cast<sql::SqliteDriver&>(b_->driver());
    EXPECT_EQ(driverA.session().nlsNumericCharacters, ",.");
    EXPECT_EQ(driverB.session().nlsNumericCharacters, ".,");
}

// The label job's cancellation block (the program writes "::=" so the query layer keeps ":=").
const QString kCancelBlock = R"(BEGIN
  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;
  korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo;
  DELETE korva_pcp.lote_entrada WHERE id_lote_entrada = :id_lote_entrada;
  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;
EXCEPTION WHEN OTHERS THEN
  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;
  RAISE;
END;)";

void insertBox(sql::Connection& c, int id) {
    c.execute("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
              "id_linha_producao, nome_terminal) values (:id, :numero, 1, 20.5, 1, 'ESTEIRA-DEMO')",
              {{"id", id}, {"numero", QString("%1").arg(id, 8, 10, QChar('0')) + "012"}});
}

TEST_F(PlantDbSession, BoxDeletedWhileCancellingIsRecordedWithItsReason) {
    insertBox(*a_, 1);
    insertBox(*a_, 2);
    run(a_, kCancelBlock, {{"motivo", "04-Falha na impressão"}, {"id_lote_entrada", 1}});
    // an ordinary delete after the block is no cancellation
    a_->execute("delete korva_pcp.lote_entrada where id_lote_entrada = 2");

    const auto rs = a_->execute("select id_lote_entrada, numero_caixa, peso, motivo, data_cancelamento "
                                "from korva_pcp.lote_entrada_cancelamento");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toInt(), 1);
    EXPECT_EQ(rs.rows[0][1].toString(), "00000001012");
    EXPECT_DOUBLE_EQ(rs.rows[0][2].toDouble(), 20.5);
    EXPECT_EQ(rs.rows[0][3].toString(), "04-Falha na impressão");
    EXPECT_FALSE(rs.rows[0][4].isNull());
    EXPECT_EQ(one(*a_, "select count(*) from korva_pcp.lote_entrada").toInt(), 0);
}

TEST_F(PlantDbSession, CancellingFlagOfOneConnectionDoesNotMarkAnothersDeletes) {
    insertBox(*a_, 1);
    a_->execute("BEGIN korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; END;");
    b_->execute("delete korva_pcp.lote_entrada where id_lote_entrada = 1");
    EXPECT_EQ(one(*a_, "select count(*) from korva_pcp.lote_entrada_cancelamento").toInt(), 0);
}

}  // namespace
