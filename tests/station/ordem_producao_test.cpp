// The order of a box and its data: order choice, limits, dates, expiry, tares and piece control.
#include <gtest/gtest.h>

#include "sql/sqlite/SqliteDriver.h"
#include "station/ErroCaixa.h"
#include "station/OrdemProducao.h"
#include "support/EstacaoFixture.h"

namespace {

class OrdemProducaoTest : public EstacaoFixture {
protected:
    // The state as the cycle leaves it before the order lookup: a box of line 1 (deboning).
    void prepararCaixa(const QString& produto, const QString& pecas = "01", const QString& processo = "D") {
        caixa = station::Caixa{};
        caixa.vLinhaProducao = 1;
        caixa.vEmpresa = 1;
        caixa.Operacao = caixa.v_origem = processo;
        caixa.Origem = processo == "T" ? "T" : "P";
        caixa.FCodigoProduto = produto;
        caixa.FPecas = pecas;
        caixa.vERRO = {};
        t->Q_LinhaProducao.close();
        t->Q_LinhaProducao.setParam("id_linha_producao", 1);
        t->Q_LinhaProducao.open();
    }
    void carregar(const QString& produto, const QString& pecas = "01", const QString& processo = "D") {
        prepararCaixa(produto, pecas, processo);
        station::CarregarDetalhesProduto(*t, caixa, produto);
    }
    double item() { return t->Q_DetalhesProduto.field("id_item_tabela_pcp").asFloat(); }
    int hoje() { return static_cast<int>(plant.one("select trunc(sysdate) from dual").toDouble()); }
    // Another order of line 1 with one item of the product.
    void ordem(int id, int prioridade, const char* programacao, int produto) {
        plant.exec(QString("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
                           "data_programacao, prioridade, situacao, origem, operacao) "
                           "values (:id, 1, 'OP', 1, %1, :p, 'A', 'P', 'P')")
                       .arg(programacao),
                   {{"id", id}, {"p", prioridade}});
        plant.exec("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
                   "situacao, quantidade_produzir, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, "
                   "id_ordem_venda) values (:i, :id, :s, 'A', 100, 'P', 1, 40, 1)",
                   {{"i", id * 10 + 1}, {"id", id}, {"s", produto}});
    }
};

TEST_F(OrdemProducaoTest, ChoosesTheOrderOfTheBox) {
    struct Extra {
        int id;  // 0: none
        const char* programacao;
        int produto;
    };
    struct Caso {
        const char* what;
        const char* produto;
        const char* processo;
        const char* preparo;
        Extra extra;  // another order of line 1 with priority 0
        bool caixaAnterior;  // a box of product 10101 on a deboning line first
        const char* erro;
        int ordem;
        int item;
        double generica;
    } casos[] = {
        {"today's scheduled order", "10101", "D", "", {}, false, "", 1, 11, 0},
        {"the lower order priority wins", "10101", "D",
         "update korva_pcp.tabela_pcp set prioridade = 0 where id_tabela_pcp = 5", {}, false, "", 5, 51, 0},
        {"the company's generic default order", "10102", "D", "update korva_pcp.parametros set id_tabela_pcp = 6",
         {6, "null", 2}, false, "", 6, 61, 1},
        {"an order of another day is no candidate", "10101", "D", "", {7, "trunc(sysdate) + 1", 1}, false, "", 1, 11,
         0},
        {"process I takes the priority list, whatever the day", "10101", "I", "", {7, "trunc(sysdate) + 1", 1}, false,
         "", 7, 71, 0},
        {"production control skips an order that is not running", "10101", "D",
         "update korva_pcp.parametros set utiliza_controle_producao = 1; "
         "update korva_pcp.historico_horas_tabela_pcp set situacao = 'F' where id_tabela_pcp = 1",
         {}, false, "", 5, 51, 0},
        {"no order for the product", "10202", "D", "", {}, false, "ERROR_0006", 0, 0, 0},
        {"paused items are no candidates", "10101", "D",
         "update korva_pcp.item_tabela_pcp set situacao = 'P' where id_item_tabela_pcp in (11, 51)", {}, false,
         "ERROR_0006", 0, 0, 0},
        {"a reprocessing line never takes an earlier box's order", "10101", "RE", "", {}, true, "ERROR_0006", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        if (c.extra.id) ordem(c.extra.id, 0, c.extra.programacao, c.extra.produto);
        if (c.caixaAnterior) {
            carregar("10101");
            ASSERT_EQ(caixa.numero_op, "1");
        }
        caixa.generica = -1;
        carregar(c.produto, "01", c.processo);
        EXPECT_EQ(caixa.vERRO.texto().left(10), QString(c.erro));
        if (c.ordem) {
            EXPECT_EQ(caixa.numero_op, QString::number(c.ordem));
            EXPECT_EQ(item(), c.item);
            EXPECT_EQ(caixa.generica, c.generica);
        } else {
            EXPECT_TRUE(caixa.numero_op.isEmpty());
        }
        plant.exec("rollback");
    }
}

TEST_F(OrdemProducaoTest, ConcludedItemFailsTheBox) {
    // Another station closed the item between the lookup and the check.
    plant.exec("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 11");
    prepararCaixa("10101");
    t->Q_OrdemProducao.setSql("select 1 id_tabela_pcp, 11 id_item_tabela_pcp from dual");
    station::CarregarDetalhesProduto(*t, caixa, "10101");
    EXPECT_EQ(caixa.vERRO, station::kErro0016);
}

TEST_F(OrdemProducaoTest, LimitsComeFromTheItemElseFromTheGrossWeight) {
    struct Caso {
        const char* what;
        const char* preparo;
        double minimo, maximo, pecaMin, pecaMax;
    } casos[] = {
        {"item limits", "", 10, 30, 1, 40},
        {"no item limits: 0.7 and 1.7 times the gross weight",
         "update korva_pcp.item_tabela_pcp set limite_minimo_peso = 0, limite_maximo_peso = null, qtd_minima_pecas = null, "
         "qtd_maxima_pecas = 0 where id_item_tabela_pcp = 11; update korva_ven.produto set peso_bruto = 20 where "
         "sequencial_produto = 1",
         14, 34, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101");
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        EXPECT_DOUBLE_EQ(caixa.peso_minimo, c.minimo);
        EXPECT_DOUBLE_EQ(caixa.peso_maximo, c.maximo);
        EXPECT_EQ(caixa.peca_minima, c.pecaMin);
        EXPECT_EQ(caixa.peca_maxima, c.pecaMax);
        EXPECT_EQ(caixa.FSequencialProduto, "1");
        EXPECT_EQ(caixa.parametro_lote, 1);
        EXPECT_EQ(caixa.operacao_lote, "PR");
        EXPECT_EQ(caixa.tipo_movimento, 1);
    }
}

TEST_F(OrdemProducaoTest, ProductionDayStartsAtTheConfiguredHour) {
    plant.exec("update korva_pcp.parametros set hora_inicio_dia = '06:00'");
    auto& clock = static_cast<sql::SqliteDriver&>(plant.connection->driver()).session().clockOffsetDays;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    struct Caso {
        const char* hora;
        int dias;
    } casos[] = {{"05:59:00", -1}, {"06:00:30", 0}, {"23:59:00", 0}, {"00:00:00", -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora);
        const QDateTime alvo(today, QTime::fromString(c.hora, "HH:mm:ss"));
        clock = now.msecsTo(alvo) / 86400000.0;
        t->Q_Parametros.close();
        t->Q_Parametros.open();
        EXPECT_EQ(station::DiaProducao(*t).date(), today.addDays(c.dias));
    }
    clock = 0;
    plant.exec("update korva_pcp.parametros set hora_inicio_dia = null");
    t->Q_Parametros.close();
    t->Q_Parametros.open();
    EXPECT_EQ(station::DiaProducao(*t).date(), QDate::currentDate());
}

TEST_F(OrdemProducaoTest, DatesAndExpiry) {
    const int d = hoje();
    struct Caso {
        const char* what;
        const char* preparo;
        const char* origem;
        int producao, impressa, validade;  // days from today; validade 9999: no date
    } casos[] = {
        {"nothing on the item: today, 90 days", "", "D", 0, 0, 90},
        {"item's production day", "update korva_pcp.item_tabela_pcp set data_producao = trunc(sysdate) - 2", "D", -2, -2, 88},
        {"label date on the item: expiry from it",
         "update korva_pcp.item_tabela_pcp set data_etiqueta = trunc(sysdate) - 5, dias_validade = 10", "D", 0, -5, 5},
        {"expiry from the slaughter day",
         "update korva_pcp.item_tabela_pcp set data_etiqueta = trunc(sysdate) - 5, data_abate = trunc(sysdate) - 3, "
         "dias_validade = 10; update korva_ven.produto set calcula_validade_sobre = 'A' where sequencial_produto = 1",
         "D", 0, -5, 7},
        {"no validity days on item nor product: no expiry",
         "update korva_pcp.item_tabela_pcp set dias_validade = null; "
         "update korva_ven.produto set dias_validade = null where sequencial_produto = 1",
         "D", 0, 0, 9999},
        {"origin T always counts from the production day",
         "update korva_pcp.item_tabela_pcp set data_etiqueta = trunc(sysdate) - 5, dias_validade = 10; "
         "update korva_pcp.tabela_pcp set origem = 'T'",
         "T", 0, -5, 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101", "01", c.origem);
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        EXPECT_EQ(caixa.data_producao.toDateTime().days(), d + c.producao);
        EXPECT_EQ(caixa.p_data.days(), d + c.producao);
        EXPECT_EQ(caixa.data_impressa.toDateTime().days(), d + c.impressa);
        if (c.validade == 9999)
            EXPECT_TRUE(caixa.data_Validade.isNull());
        else
            EXPECT_EQ(caixa.data_Validade.toDateTime().days(), d + c.validade);
        EXPECT_EQ(caixa.data_producao.type(), sql::DataType::DateTime);
        plant.exec("rollback");
    }
}

TEST_F(OrdemProducaoTest, Tares) {
    struct Caso {
        const char* what;
        const char* preparo;
        const char* pecas;
        double tara, agregada, plastico, carretilha, gancheira;
    } casos[] = {
        {"box and pieces of the packaging", "", "01", 0.82, 0, 0, 0, 0},
        {"no pieces: the box alone", "", "00", 0.8, 0, 0, 0, 0},
        {"the item's tare", "update korva_pcp.item_tabela_pcp set tara_embalagem = 0.5", "05", 0.5, 0, 0, 0, 0},
        {"plastic wrap: the box is exchanged for the wrap",
         "update korva_ven.produto set id_embalagem = 2 where sequencial_produto = 1; "
         "update korva_ven.embalagem set peso_embalagem_peca = 0.3 where id_embalagem = 2",
         "01", 0.5, 1.2, 0.2, 0, 0},
        {"CCO without own trolley tare: the plant's, no hook",
         "update korva_ven.produto set tipo_classificacao = 'CCO' where sequencial_produto = 1", "01", 0.82 + 0.5, 0, 0,
         0.5, 0},
        {"CCO with own trolley and the plant's hook",
         "update korva_ven.produto set tipo_classificacao = 'CCO', tara_carretilha = 0.7, utiliza_gancheira = 1 "
         "where sequencial_produto = 1",
         "01", 0.82 + 0.7 + 0.3, 0, 0, 0.7, 0.3},
        {"CCO with own trolley and hook",
         "update korva_ven.produto set tipo_classificacao = 'CCO', tara_carretilha = 0.7, utiliza_gancheira = 1, "
         "tara_gancheira = 0.2 where sequencial_produto = 1",
         "01", 0.82 + 0.7 + 0.2, 0, 0, 0.7, 0.2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101", c.pecas);
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        EXPECT_NEAR(caixa.p_tara, c.tara, 1e-9);
        EXPECT_NEAR(caixa.taraAgregada, c.agregada, 1e-9);
        EXPECT_NEAR(caixa.peso_embalagem_agregado, c.plastico, 1e-9);
        EXPECT_NEAR(caixa.p_pesoCarretilha, c.carretilha, 1e-9);
        EXPECT_NEAR(caixa.p_pesoGancheira, c.gancheira, 1e-9);
        plant.exec("rollback");
    }
}

TEST_F(OrdemProducaoTest, PieceControlFollowsTheSlaughterDestination) {
    struct Caso {
        const char* what;
        const char* preparo;
        bool controle;
    } casos[] = {
        {"domestic sales order", "", true},
        {"the line switches it off",
         "update korva_pcp.linha_producao set desativar_controle_pc_produz = 1 where id_linha_producao = 1", false},
        {"destination without piece control", "update korva_pcp.item_tabela_pcp set id_ordem_venda = 2", false},
        {"no sales order: the first domestic destination", "update korva_pcp.item_tabela_pcp set id_ordem_venda = null",
         true},
        {"no sales order and no domestic destination",
         "update korva_pcp.item_tabela_pcp set id_ordem_venda = null; update korva_pec.destino_abate set tipo_destino = 'E'",
         false},
        {"an order that is not production", "update korva_pcp.tabela_pcp set operacao = 'R'", false},
        {"a failing lookup leaves it off", "alter table korva_pec.destino_abate rename column utiliza_controle_peca to controle_renomeado", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        plant.exec("begin transaction");
        for (const QString& s : QString(c.preparo).split(';', Qt::SkipEmptyParts)) plant.exec(s);
        carregar("10101");
        ASSERT_TRUE(caixa.vERRO.vazio()) << caixa.vERRO.texto().toStdString();
        EXPECT_EQ(caixa.utilizaControlePC, c.controle);
        plant.exec("rollback");
    }
}

}  // namespace
