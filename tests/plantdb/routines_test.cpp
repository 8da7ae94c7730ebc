// The stored routines as the station's statements call them.
#include <QTime>
#include <cmath>

#include "support/PlantFixture.h"
#include "sql/Error.h"

namespace {

class PlantDbRoutines : public PlantFixture {
protected:
    PlantDbRoutines() : PlantFixture(Plant::None) {}
    void SetUp() override {
        createDb(true);
        c_ = open();
    }
    sql::Value value(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return one(*c_, statement, params);
    }
    std::shared_ptr<sql::Connection> c_;
};

TEST_F(PlantDbRoutines, SequencesDrawEachValueOnce) {
    for (const char* seq : {"KORVA_PCP.SQ_NUMERO_CAIXA", "korva_pcp.sq_lote_entrada", "korva_pcp.sq_producao_automatica",
                            "KORVA_PCP.SQ_LOTE_SEPARACAO", "KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"}) {
        const QString draw = QString("SELECT %1.NEXTVAL SEQUENCIAL FROM DUAL").arg(seq);
        const double first = value(draw).toDouble();
        EXPECT_EQ(value(draw).toDouble(), first + 1) << seq;
    }
    // demo rows took their ids from the sequences
    EXPECT_EQ(value("select korva_pcp.sq_pre_etiqueta.nextval from dual").toInt(),
              value("select max(id_pre_etiqueta) + 1 from korva_pcp.pre_etiqueta").toInt());
}

TEST_F(PlantDbRoutines, DetectedScalePortIsStoredOnTheScaleItem) {
    c_->execute(" begin KORVA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA(:p_id_parametro_balanca_item, "
                ":p_porta); end; ",
                {{"p_id_parametro_balanca_item", 1.0}, {"p_porta", "COM7"}});
    EXPECT_EQ(value("select porta from korva_pcp.parametro_balanca_item where id_parametro_balanca_item = 1").toString(),
              "COM7");
    EXPECT_THROW(c_->execute("begin korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(999, 'COM1'); end;"),
                 sql::Error);
}

TEST_F(PlantDbRoutines, LotAccountEntryKeepsTheSeventeenValues) {
    c_->execute("BEGIN korva_pcp.pkg_conta_corrente_lote.incluir(:id, NULL, NULL, NULL, NULL, NULL, 3, 10, "
                ":numero, :data, 19.75, :id, 1, 'PRD', NULL, 'S', 0); END;",
                {{"id", 42}, {"numero", "00000042012"}, {"data", platform::DateTime(46000.0)}});
    const auto rs = c_->execute(
        "select id_conta_corrente_lote, id_lote_entrada, sequencial_produto, codigo_almoxarifado, numero_caixa, "
        "data_movimento, peso, id_documento, tipo_movimento, especie_movimento, entrada_saida, estorno, "
        "id_lote_saida, data_criacao from korva_pcp.conta_corrente_lote");
    ASSERT_EQ(rs.rows.size(), 1u);
    const auto& r = rs.rows[0];
    EXPECT_EQ(r[0].toInt(), 1);
    EXPECT_EQ(r[1].toInt(), 42);
    EXPECT_EQ(r[2].toInt(), 3);
    EXPECT_EQ(r[3].toInt(), 10);
    EXPECT_EQ(r[4].toString(), "00000042012");
    EXPECT_DOUBLE_EQ(r[5].toDouble(), 46000.0);
    EXPECT_DOUBLE_EQ(r[6].toDouble(), 19.75);
    EXPECT_EQ(r[7].toInt(), 42);
    EXPECT_EQ(r[8].toInt(), 1);
    EXPECT_EQ(r[9].toString(), "PRD");
    EXPECT_EQ(r[10].toString(), "S");
    EXPECT_EQ(r[11].toInt(), 0);
    EXPECT_TRUE(r[12].isNull());
    EXPECT_FALSE(r[13].isNull());
}

TEST_F(PlantDbRoutines, OrderStateUnderProductionControl) {
    c_->execute("insert into korva_pcp.tabela_pcp (id_tabela_pcp, situacao) values (101, 'A'), (102, 'A'), "
                "(103, 'A'), (104, 'C'), (105, 'A')");
    c_->execute("insert into korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, "
                "data_inicio, situacao) values (101, 102, 46000.2, 'S'), (102, 103, 46000.2, 'S'), "
                "(103, 103, 46000.5, 'F'), (104, 105, 46000.3, 'A')");
    struct Case {
        int order;
        const char* state;  // nullptr: null
        const char* history;
    };
    for (const Case& k : {Case{101, "Não Iniciada", nullptr}, Case{102, "Iniciada", "S"}, Case{103, "Finalizada", "F"},
                          Case{104, "Concluída", nullptr}, Case{105, "Iniciada", "A"}, Case{999, nullptr, nullptr}}) {
        const auto rs = c_->execute(
            "select substr(korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:id),1,30) s, "
            "KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(:id) h from dual",
            {{"id", k.order}});
        const auto& r = rs.rows.at(0);
        EXPECT_EQ(r[0].isNull(), k.state == nullptr) << k.order;
        if (k.state) {
            EXPECT_EQ(r[0].toString(), QString::fromUtf8(k.state)) << k.order;
        }
        EXPECT_EQ(r[1].isNull(), k.history == nullptr) << k.order;
        if (k.history) {
            EXPECT_EQ(r[1].toString(), k.history) << k.order;
        }
    }
}

TEST_F(PlantDbRoutines, OrderIsShownOnItsLineDuringItsShift) {
    const QTime now = QTime::currentTime();
    const auto hhmm = [](const QTime& t) { return t.toString("HH:mm"); };
    c_->execute("insert into korva_pcp.turno (id_turno, hora_inicio, hora_fim) values (10, :a, :b), (11, :c, :d)",
                {{"a", hhmm(now.addSecs(-3600))}, {"b", hhmm(now.addSecs(3600))},
                 {"c", hhmm(now.addSecs(2 * 3600))}, {"d", hhmm(now.addSecs(3 * 3600))}});
    c_->execute("insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, id_turno) values "
                "(201, 1, NULL), (202, 1, 10), (203, 1, 11), (204, NULL, NULL)");
    struct Case {
        int order;
        int line;
        bool shown;
    };
    for (const Case& k : {Case{201, 1, true}, Case{202, 1, true}, Case{203, 1, false}, Case{201, 2, false},
                          Case{204, 3, true}, Case{999, 1, false}}) {
        const sql::Value v = value("select korva_pcp.pkg_linha_producao.visualizaOpTurno(:op, :linha, 'I') v from dual",
                                   {{"op", k.order}, {"linha", k.line}});
        // The station reads null as shown: a hidden order must say 0, never null.
        ASSERT_FALSE(v.isNull()) << k.order << " on line " << k.line;
        EXPECT_EQ(v.toInt(), k.shown ? 1 : 0) << k.order << " on line " << k.line;
    }
}

TEST_F(PlantDbRoutines, LotIdentifierFollowsTheDestinationFormat) {
    const platform::DateTime day = platform::DateTime::fromCalendar(2024, 3, 5);
    EXPECT_EQ(value("select KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(:d, :p, :s, :f) from dual",
                    {{"d", day}, {"p", "10201"}, {"s", 7}, {"f", "DDMMAA-PPPPPP-SSS"}})
                  .toString(),
              "050324-010201-007");
    EXPECT_TRUE(value("select KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(NULL, '1', 1, NULL) from dual").isNull());
}

TEST_F(PlantDbRoutines, LayoutUseIsStamped) {
    const double before = value("select sysdate from dual").toDouble();
    c_->execute(" begin \n korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; ",
                {{"id_layout_exp", 1.0}});
    const sql::Value stamp = value("select data_utilizacao from korva_ven.layout_exp where id_layout_exp = 1");
    ASSERT_FALSE(stamp.isNull());
    EXPECT_GE(stamp.toDouble(), before);
    EXPECT_TRUE(value("select data_utilizacao from korva_ven.layout_exp where id_layout_exp = 2").isNull());
}

TEST_F(PlantDbRoutines, GrossWeightOfAProductsBox) {
    // product 1: box 0.8 kg and 0.02 kg per piece; product 6: box 1.2 kg, no weight per piece
    struct Case {
        sql::Value product, net, pieces, boxes, orderTare;
        double gross;
    };
    for (const Case& k : {Case{1, 0, 10, 1, 0, 1.0}, Case{1, 20, 10, 1, 0, 21.0}, Case{1, 0, nullptr, 1, 0, 0.8},
                          Case{1, 0, 10, 1, 1.5, 1.7}, Case{1, 0, 0, 2, 0, 1.6}, Case{6, 0, 5, 1, 0, 1.2}}) {
        const sql::Value v = value("select korva_ven.peso_bruto_produto(:p, :l, :q, :c, :t) from dual",
                                   {{"p", k.product}, {"l", k.net}, {"q", k.pieces}, {"c", k.boxes}, {"t", k.orderTare}});
        EXPECT_NEAR(v.toDouble(), k.gross, 1e-9) << k.product.toString().toStdString() << " "
                                                 << k.pieces.toString().toStdString();
    }
    EXPECT_TRUE(value("select korva_ven.peso_bruto_produto(999, 0, 1, 1, 0) from dual").isNull());
}

TEST_F(PlantDbRoutines, ErrorWordingForTheOperator) {
    c_->execute("insert into korva.mensagem_erro (id_mensagem_erro, padrao, mensagem) values "
                "(100, 'PK_LOTE_ENTRADA', 'Caixa já registrada!')");
    struct Case {
        const char* technical;
        const char* wording;
    };
    for (const Case& k :
         {Case{"ORA-20005: Produto bloqueado para produção!\nORA-06512: at line 3", "Produto bloqueado para produção!"},
          Case{"UNIQUE constraint failed: lote_entrada.id_lote_entrada",
               "Registro já cadastrado! Não é permitido gravar informações duplicadas."},
          Case{"ORA-02289: sequence KORVA_PCP.SQ_X does not exist",
               "Sequência não encontrada no banco de dados! Entre em contato com o suporte técnico."},
          Case{"violação PK_LOTE_ENTRADA", "Caixa já registrada!"},
          Case{"  Falha desconhecida  ", "Falha desconhecida"}}) {
        EXPECT_EQ(value("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", QString::fromUtf8(k.technical)}})
                      .toString(),
                  QString::fromUtf8(k.wording))
            << k.technical;
    }
    EXPECT_TRUE(value("select korva.pkg_erro.mensagem_erro(NULL) from dual").isNull());
}

TEST_F(PlantDbRoutines, AccountingInconsistenciesAreRecordedAndCleared) {
    const QString count = "select count(*) from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO";
    c_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;");
    c_->execute("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia('CTB_ONLINE: conta 1.1.2 sem saldo'); END;");
    EXPECT_EQ(value("select codigo_empresa from korva_fis.inconsistencia_contabilizacao").toInt(), 3);

    // the package's pending text, set by whoever raised the accounting failure
    c_->execute("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.v_erro_contabil := 'CTB_ONLINE: centro de custo'; END;");
    c_->execute("BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;");
    EXPECT_EQ(value(count).toInt(), 2);

    c_->execute("BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;\n  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;\nEND;");
    c_->execute("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(value(count).toInt(), 0);
}

}  // namespace
