// The demo plant must be usable by a station started today on the workstation "ESTEIRA-DEMO".
#include "support/PlantFixture.h"
#include "sql/Tokenizer.h"

#include <QImage>
#include <QRegularExpression>

namespace {

class PlantDbDemo : public PlantFixture {
protected:
    PlantDbDemo() : PlantFixture(Plant::None) {}
    static void SetUpTestSuite() {
        PlantFixture::SetUpTestSuite();
        dir_ = new TempDir;
        plantdb::create(dir_->path("demo.db"), true);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { c_ = openFile(dir_->path("demo.db")); }
    sql::Value value(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return one(*c_, statement, params);
    }
    static TempDir* dir_;
    std::shared_ptr<sql::Connection> c_;
};
TempDir* PlantDbDemo::dir_ = nullptr;

TEST_F(PlantDbDemo, HasALineOfEachConveyorKindForTheDatabaseUser) {
    for (const char* supplier : {"Asuan", "Torfresma", "Aplipack", ""}) {
        const int n = value("select count(*) from korva_pcp.linha_producao l "
                            "join korva.empresas_permitidas e on e.codigo_empresa = l.codigo_empresa "
                            "join korva_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao "
                            "where l.ativa = 1 and l.utiliza_esteira_automatizada = 1 "
                            "and nvl(l.fornecedor_esteira_automat, ' ') = nvl(:f, ' ') and u.usuario = trim(user)",
                            {{"f", QString(supplier)}})
                          .toInt();
        EXPECT_EQ(n, 1) << supplier;
    }
    EXPECT_EQ(value("select count(*) from korva_pcp.linha_producao where fornecedor_esteira_automat in "
                    "('Aplipack', 'Torfresma') and port_automatizacao is null").toInt(), 0);
}

TEST_F(PlantDbDemo, EveryAutomatedLineHasOpenOrdersForToday) {
    EXPECT_EQ(value("select count(*) from korva_pcp.linha_producao l where l.utiliza_esteira_automatizada = 1 "
                    "and not exists (select 1 from korva_pcp.tabela_pcp t join korva_pcp.item_tabela_pcp i "
                    "on i.id_tabela_pcp = t.id_tabela_pcp where t.id_linha_producao = l.id_linha_producao "
                    "and t.data_programacao = trunc(sysdate) and t.situacao = 'A' and i.situacao = 'A')").toInt(), 0);
}

TEST_F(PlantDbDemo, ThousandsOfUnusedPreLabelsEachWithAnOrderForItsProduct) {
    EXPECT_GE(value("select count(*) from korva_pcp.pre_etiqueta p where p.id_lote_separacao is null and not exists "
                    "(select 1 from korva_pcp.producao_automatica a where a.id_pre_etiqueta = p.id_pre_etiqueta)").toInt(),
              5000);
    EXPECT_EQ(value("select count(distinct id_alfa) - count(*) from korva_pcp.pre_etiqueta").toInt(), 0);
    EXPECT_EQ(value("select count(*) from korva_pcp.pre_etiqueta p where not exists (select 1 from "
                    "korva_pcp.tabela_pcp t join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp "
                    "join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto "
                    "join korva_ven.linha vl on vl.codigo_linha = pr.codigo_linha "
                    "where t.id_linha_producao = p.id_linha_producao and i.sequencial_produto = p.sequencial_produto "
                    "and t.data_programacao = trunc(sysdate) and t.origem = vl.origem)").toInt(), 0);
}

TEST_F(PlantDbDemo, CompanyLogoIsAnImage) {
    QImage logo;
    ASSERT_TRUE(logo.loadFromData(value("select logotipo from korva_fis.empresa where codigo_empresa = "
                                        "korva.pkg_korva.get_empresa").toBlob()));
    EXPECT_EQ(logo.size(), QSize(160, 48));
}

TEST_F(PlantDbDemo, WorkstationHasItsDefaultScaleAndPrinter) {
    const auto rs = c_->execute("select pb.comunicacao, nvl(pb.porta, p.porta), p.porta_impressora_1, "
                                "p.resolucao_impressora_zebra, p.plc_tag_server from korva_pcp.parametro_balanca p "
                                "join korva_pcp.parametro_balanca_item pb on pb.id_parametro_balanca = "
                                "p.id_parametro_balanca where p.estacao = 'ESTEIRA-DEMO' and p.codigo_empresa = 1 "
                                "and pb.padrao = 1");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toString(), "S");
    EXPECT_FALSE(rs.rows[0][1].toString().isEmpty());
    EXPECT_FALSE(rs.rows[0][2].toString().isEmpty());
    EXPECT_EQ(rs.rows[0][3].toString(), "1");
    EXPECT_FALSE(rs.rows[0][4].toString().isEmpty());
}

TEST_F(PlantDbDemo, LotSeparationAndSamplingReachATodaysItem) {
    EXPECT_GE(value("select count(*) from korva_pcp.tabela_pcp t join korva_pcp.item_tabela_pcp i "
                    "on i.id_tabela_pcp = t.id_tabela_pcp join korva_ven.ordem_venda ov on ov.id_ordem_venda = "
                    "i.id_ordem_venda join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate "
                    "where t.data_programacao = trunc(sysdate) and d.utiliza_separacao_lote = 1 "
                    "and d.utiliza_coleta_lote = 1 and d.qtde_maxima_kg_lote > 0").toInt(), 1);
}

TEST_F(PlantDbDemo, ShelvesOfBothKindsHaveFreePositions) {
    EXPECT_EQ(value("select count(distinct case when pr.sequencial_produto is null then 'A' else 'P' end) "
                    "from korva_pcp.prateleira pr join korva_pcp.item_prateleira i on i.id_prateleira = "
                    "pr.id_prateleira where i.id_lote_entrada is null").toInt(), 2);
}

// A box of the demo, labelled with each layout of the plant: every template has its three
// resolutions, every data query runs and yields the columns the layout fills.
TEST_F(PlantDbDemo, LayoutsRunOnARecordedBox) {
    c_->execute("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, "
                "peso, quantidade, data_validade, tara_total, id_tabela_pcp, id_linha_producao) values "
                "(1, '00000001012', trunc(sysdate), 1, 20.5, 12, trunc(sysdate) + 90, 1.04, 1, 1)");
    c_->execute("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                "id_pre_etiqueta, data_criacao, mensagem_erro) values (7, 1, 100001, sysdate, "
                "'ERROR_0008: Peso abaixo do permitido')");
    const auto layouts = c_->execute("select id_layout_exp, novo_layout, sql, layout_etiqueta, "
                                     "layout_etiqueta_300dpi, layout_etiqueta_600dpi from korva_ven.layout_exp");
    ASSERT_GE(layouts.rows.size(), 3u);
    for (const auto& l : layouts.rows) {
        const int id = int(l[0].toInt());
        const QString query = l[2].toString();
        ASSERT_EQ(sql::parameterNames(query), QStringList{"NUMERO_CAIXA"}) << id;
        const auto data = c_->execute(query, {{"NUMERO_CAIXA", id == 3 ? "7" : "00000001012"}});
        ASSERT_EQ(data.rows.size(), 1u) << id;
        QStringList columns;
        for (const auto& col : data.columns) columns << col.name;
        if (l[1].toInt() == 1) {
            for (int r = 3; r <= 5; ++r) {
                const QString zpl = l[r].toString();
                EXPECT_TRUE(zpl.startsWith("^XA") && zpl.trimmed().endsWith("^XZ")) << id;
                static const QRegularExpression marker("<<([A-Z_0-9]+)>>");
                for (auto it = marker.globalMatch(zpl); it.hasNext();)
                    EXPECT_TRUE(columns.contains(it.next().captured(1))) << id << " " << zpl.toStdString();
            }
        } else {
            const auto fields = c_->execute("select c.conteudo from korva_ven.layout_exp_campo c join "
                                            "korva_ven.layout_exp_registro r on r.id_layout_exp_registro = "
                                            "c.id_layout_exp_registro where r.id_layout_exp = :id and c.tipo in ('V', 'U')",
                                            {{"id", id}});
            EXPECT_FALSE(fields.rows.empty()) << id;
            for (const auto& f : fields.rows) EXPECT_TRUE(columns.contains(f[0].toString())) << id;
        }
    }
}

}  // namespace
