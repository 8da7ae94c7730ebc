// The window's list of the day's boxes on the demo plant: after a box it reads only the newest
// rows and puts them on top, keeping the operator's place and selection; the day is read in
// batches as the grid scrolls; the whole day is read again only when the operator asks for it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <set>

#include "labels/CancelarLoteEntrada.h"
#include "platform/PictureMask.h"
#include "station/BarraProgressoItem.h"
#include "station/ErroCaixa.h"
#include "station/ListaCaixas.h"
#include "station/PainelEtiqueta.h"
#include "station/PreviaDaLinha.h"
#include "station/SeparacaoLote.h"
#include "station/TF_ProducaoAutomatizada.h"
#include "station/TThreadLeitura.h"
#include "support/FonteFixa.h"
#include "support/PlantFixture.h"

namespace station {
namespace {

constexpr int kLimiteMs = 10000;  // every wait for the window's queue

QString leitura(qint64 produto, qint64 preEtiqueta) {
    return QString::number(produto).rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0') +
           "R1001%21000g";
}

class ListaCaixasTest : public PlantFixture {
protected:
    ListaCaixasTest() : PlantFixture(Plant::Demo) {}

    void SetUp() override {
        PlantFixture::SetUp();
        clientName_ = qgetenv("ClientName");
        qputenv("ClientName", "ESTEIRA-DEMO");
        exec("update korva_pcp.parametro_balanca set porta_impressora_1 = :porta where estacao = 'ESTEIRA-DEMO'",
             {{"porta", tmp.path("etiqueta.prn")}});
        exec("update korva_pcp.linha_producao set imprime_etiqueta_erro = 0");
    }
    void TearDown() override {
        if (janela && janela->executando()) {
            janela->btnInicioClick();
            EXPECT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() == nullptr; }, kLimiteMs));
        }
        janela.reset();
        qputenv("ClientName", clientName_);
    }

    static double hoje() { return platform::DateTime::now().datePart().days(); }

    // A journal row without pre-label, numbered by the station's sequence; its id.
    double diario(const QString& mensagem, int linha = 1, double quando = hoje() + 0.1,
                  const sql::Value& preEtiqueta = {}, const sql::Value& lote = {}) {
        const double id = one("select korva_pcp.sq_producao_automatica.nextval from dual").toDouble();
        exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
             "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, origem_automatica) "
             "values (:id, :linha, :pre, :lote, :quando, :mensagem, 1)",
             {{"id", id}, {"linha", linha}, {"pre", preEtiqueta}, {"lote", lote}, {"quando", quando},
              {"mensagem", mensagem}});
        return id;
    }
    void diarios(int n) {
        for (int i = 0; i < n; ++i) diario(QStringLiteral("ERROR_0010: caixa %1").arg(i));
    }

    TF_ProducaoAutomatizada& abrir(int linha = 1) {
        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        EXPECT_TRUE(janela->selecionarLinha(linha));
        return *janela;
    }
    ListaCaixas& lista() { return *janela->listaCaixas(); }
    QTableView& grade() { return *janela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1")); }
    double id(int row) { return lista().valor(row, "id_producao_automatica").toDouble(); }
    QString mensagem(int row) { return lista().valor(row, "mensagem").toString(); }
    std::vector<double> ids() {
        std::vector<double> v;
        for (int r = 0; r < lista().rowCount(); ++r) v.push_back(id(r));
        return v;
    }
    // The day's journal ids of line 1, newest first.
    std::vector<double> idsDoDia() {
        std::vector<double> v;
        for (const auto& row : query("select id_producao_automatica from korva_pcp.producao_automatica "
                                     "where id_linha_producao = 1 and data_criacao >= :d and data_criacao < :d + 1 "
                                     "order by id_producao_automatica desc",
                                     {{"d", hoje()}})
                 .rows)
            v.push_back(row[0].toDouble());
        return v;
    }

    // Starts the station on a source that hands out the readings given to fonte.
    void iniciar() {
        janela->fabricaThread = [f = fonte](ContextoEstacao& j, QObject*) {
            return std::make_unique<TThreadLeitura>(j, f, SeparacaoLote::sorteioComSemente(7));
        };
        janela->btnInicioClick();
        ASSERT_TRUE(janela->executando());
    }

    std::shared_ptr<FonteFixa> fonte = std::make_shared<FonteFixa>();
    std::unique_ptr<TF_ProducaoAutomatizada> janela;

private:
    QByteArray clientName_;
};

TEST_F(ListaCaixasTest, AfterABoxTheCyclePutsItsRowOnTopWithoutReloadingTheList) {
    diarios(3);
    abrir();
    ASSERT_EQ(lista().rowCount(), 3);
    iniciar();
    QSignalSpy reset(&lista(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inseridas(&lista(), &QAbstractItemModel::rowsInserted);
    fonte->adicionar(leitura(10101, 100001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista().rowCount() == 4; }, kLimiteMs))
        << "the box's row did not reach the list";
    EXPECT_EQ(mensagem(0), "Gerado Lote Entrada");
    EXPECT_EQ(ids(), idsDoDia());
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas[0][1].toInt(), 0);
    EXPECT_EQ(inseridas[0][2].toInt(), 0);
}

// Rows the operator scrolled to stay in view and the selected row stays selected; at the top of
// the list the new rows show.
TEST_F(ListaCaixasTest, NewRowsKeepTheOperatorsPlaceAndSelection) {
    struct Caso {
        const char* what;
        int rolagem;
    } casos[] = {{"scrolled down", 30}, {"at the top", 0}};
    diarios(60);
    abrir();
    grade().resize(600, 300);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        janela->btnatualizarClick();
        QCoreApplication::processEvents();
        ASSERT_GT(grade().verticalScrollBar()->maximum(), 30) << "the grid shows every row";
        grade().selectRow(40);
        grade().verticalScrollBar()->setValue(c.rolagem);
        ASSERT_EQ(grade().rowAt(0), c.rolagem);
        const double selecionada = id(40);
        const double primeiraVisivel = id(grade().rowAt(0));
        const double novaA = diario("nova A"), novaB = diario("nova B");

        janela->atualizarListaAposCaixa();
        QCoreApplication::processEvents();

        ASSERT_EQ(grade().selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(id(grade().selectionModel()->selectedRows()[0].row()), selecionada);
        if (c.rolagem > 0) {
            EXPECT_EQ(id(grade().rowAt(0)), primeiraVisivel);
        } else {
            EXPECT_EQ(id(grade().rowAt(0)), novaB);
            EXPECT_EQ(id(1), novaA);
        }
    }
}

// A box whose label did not go out takes its box record back: its own row, already in the list,
// loses the box, and the failure's row comes on top. Another station's row may have come in
// between.
TEST_F(ListaCaixasTest, ABoxTakenBackShowsWithoutItsBoxRecord) {
    struct Caso {
        const char* what;
        bool outraEstacao;
    } casos[] = {{"alone", false}, {"another station's row read with it", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        exec("delete from korva_pcp.producao_automatica");
        exec("delete from korva_pcp.lote_entrada where id_lote_entrada = 9001");
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso, tara_total, quantidade) "
             "values (9001, '0000000042', 20, 0.5, 3)");
        abrir(c.outraEstacao ? 0 : 1);
        diario("anterior");
        janela->atualizarListaAposCaixa();
        const double caixa = diario("Gerado Lote Entrada", 1, hoje() + 0.1, 100001, 9001);
        if (c.outraEstacao) diario("outra estação", 2);
        janela->atualizarListaAposCaixa();
        const int linhaCaixa = c.outraEstacao ? 1 : 0;
        ASSERT_EQ(id(linhaCaixa), caixa);
        ASSERT_EQ(lista().valor(linhaCaixa, "numero_caixa").toString(), "0000000042");

        labels::CancelarCaixaGravada(QStringLiteral("data_base"), 9001, QStringLiteral("Etiqueta não impressa"));
        diario(kErro9992.texto(), 1, hoje() + 0.1, 100001, 9001);
        janela->atualizarListaAposCaixa();

        EXPECT_EQ(mensagem(0), kErro9992.texto());
        ASSERT_EQ(id(linhaCaixa + 1), caixa);
        EXPECT_TRUE(lista().valor(linhaCaixa + 1, "numero_caixa").isNull());
        EXPECT_TRUE(lista().valor(linhaCaixa + 1, "qtd_pecas").isNull());
    }
}

TEST_F(ListaCaixasTest, TheWholeDayIsReadAgainOnAtualizarAndOnAChangeOfLineOrDate) {
    struct Caso {
        const char* what;
        std::function<void(TF_ProducaoAutomatizada&)> acao;
        QStringList mensagens;
    } casos[] = {
        {"Atualizar", [](TF_ProducaoAutomatizada& j) { j.findChild<QPushButton*>("btnatualizar")->click(); },
         {"hoje 1"}},
        {"another line", [](TF_ProducaoAutomatizada& j) { j.selecionarLinha(2); }, {"hoje 2"}},
        {"another day",
         [](TF_ProducaoAutomatizada& j) { j.definirData(platform::DateTime(hoje() - 1).date()); },
         {"ontem 1"}},
    };
    diario("ontem 1", 1, hoje() - 0.5);
    diario("hoje 1");
    diario("hoje 2", 2);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        abrir();
        QSignalSpy reset(&lista(), &QAbstractItemModel::modelAboutToBeReset);
        c.acao(*janela);
        EXPECT_EQ(reset.count(), 1);
        QStringList m;
        for (int r = 0; r < lista().rowCount(); ++r) m << mensagem(r);
        EXPECT_EQ(m, c.mensagens);
    }
}

// A day of more rows than one batch shows the first batch; the grid's fetches bring the rest, and
// rows that came in after a box meanwhile are neither lost nor doubled.
TEST_F(ListaCaixasTest, ADayIsReadInBatchesAndNewRowsBetweenThemAreKeptOnce) {
    diarios(2 * ListaCaixas::kLote + 50);
    abrir();
    ASSERT_EQ(lista().rowCount(), ListaCaixas::kLote);
    ASSERT_TRUE(lista().canFetchMore({}));
    diarios(3);
    janela->atualizarListaAposCaixa();
    EXPECT_EQ(lista().rowCount(), ListaCaixas::kLote + 3);
    lista().fetchMore({});
    diarios(2);
    janela->atualizarListaAposCaixa();
    for (int i = 0; i < 10 && lista().canFetchMore({}); ++i) lista().fetchMore({});
    EXPECT_FALSE(lista().canFetchMore({}));
    EXPECT_EQ(ids(), idsDoDia());
}

// The rows the grid has not asked for yet keep no read open on the station's session: another
// program's write meanwhile must not leave the station's own writes waiting.
TEST_F(ListaCaixasTest, RowsNotYetShownHoldNoReadOnTheSession) {
    diarios(2 * ListaCaixas::kLote + 50);
    abrir();
    ASSERT_TRUE(lista().canFetchMore({}));
    const QByteArray limite = qgetenv("ESTEIRA_BUSY_TIMEOUT_MS");
    qputenv("ESTEIRA_BUSY_TIMEOUT_MS", "2000");
    auto outra = open();
    one(*outra, "select korva_pcp.sq_producao_automatica.nextval from dual");
    EXPECT_NO_THROW(diario(QStringLiteral("ERROR_0010: depois de outro programa")));
    qputenv("ESTEIRA_BUSY_TIMEOUT_MS", limite);
}

// The message column cuts long texts: a cell shows its whole text on hover, and the line under
// the grid shows the selected box's whole message, following the selection.
TEST_F(ListaCaixasTest, TheSelectedBoxsWholeMessageShowsUnderTheGrid) {
    const QString longa = QStringLiteral("ERROR_0004: Código não gera produção automática para o produto, verifique o "
                                         "cadastro do produto e a linha de produção");
    diario("ERROR_0010: curta");
    diario(longa);
    abrir();
    ASSERT_EQ(lista().rowCount(), 2);
    const int colunaMensagem = static_cast<int>(ListaCaixas::colunas().size()) - 1;
    ASSERT_EQ(ListaCaixas::colunas().back().campo, "mensagem");
    EXPECT_EQ(lista().data(lista().index(0, colunaMensagem), Qt::ToolTipRole).toString(), longa);

    auto* detalhe = janela->findChild<QLabel*>(QStringLiteral("lblDetalheCaixa"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->text(), "");
    grade().selectRow(0);
    EXPECT_EQ(detalhe->text(), longa);
    grade().selectRow(1);
    EXPECT_EQ(detalhe->text(), "ERROR_0010: curta");
    grade().clearSelection();
    EXPECT_EQ(detalhe->text(), "");
}

// The strip above the grid counts the station's boxes from the cycle's own outcomes: good,
// failed by code, and a new start counts again.
TEST_F(ListaCaixasTest, TheShiftsStripCountsTheCyclesBoxes) {
    abrir();
    iniciar();
    auto* boas = janela->findChild<QLabel*>(QStringLiteral("lblCaixasBoas"));
    auto* falhas = janela->findChild<QLabel*>(QStringLiteral("lblCaixasComErro"));
    ASSERT_TRUE(boas && falhas);
    EXPECT_EQ(boas->text(), "Boas: 0");
    fonte->adicionar(leitura(10101, 100001));
    fonte->adicionar(leitura(10101, 100001));  // the same pre-label again: ERROR_0005
    ASSERT_TRUE(QTest::qWaitFor([&] { return falhas->text() == "Com erro: 1"; }, kLimiteMs)) << qPrintable(falhas->text());
    EXPECT_EQ(boas->text(), "Boas: 1");
    auto* codigo5 = janela->findChild<QPushButton*>(QStringLiteral("filtroERROR_0005"));
    ASSERT_NE(codigo5, nullptr);
    EXPECT_EQ(codigo5->text(), "ERROR_0005: 1");
    EXPECT_TRUE(codigo5->toolTip().startsWith("ERROR_0005: ")) << qPrintable(codigo5->toolTip());
    // A click on the code shows only its boxes in the grid; a second click shows every box again.
    const QAbstractItemModel* vistas = grade().model();
    const int todas = vistas->rowCount();
    ASSERT_EQ(todas, 2);
    codigo5->click();
    ASSERT_EQ(vistas->rowCount(), 1);
    EXPECT_TRUE(vistas->index(0, vistas->columnCount() - 1).data().toString().startsWith("ERROR_0005: "));
    grade().selectRow(0);
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("lblDetalheCaixa"))->text().startsWith("ERROR_0005: "));
    codigo5->click();
    EXPECT_EQ(vistas->rowCount(), todas);
    // The good box's order item: produced against its plan (item 11 of order 1 counts kg).
    auto* item = janela->findChild<BarraProgressoItem*>(QStringLiteral("progressoItem11"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->texto().startsWith("OP 1 · 10101: " + platform::formatFloat("#,##0.000", 20.18) + " / "))
        << item->texto().toStdString();
    EXPECT_TRUE(item->texto().endsWith(" kg")) << qPrintable(item->texto());
    // The health strip lists the line's devices; the cycle says the database is there.
    auto* banco = janela->findChild<QLabel*>(QStringLiteral("luzBanco de dados"));
    ASSERT_NE(banco, nullptr);
    EXPECT_TRUE(banco->text().contains("Banco de dados: conectado")) << qPrintable(banco->text());
    EXPECT_NE(janela->findChild<QLabel*>(QStringLiteral("luzBalança")), nullptr);
    janela->btnInicioClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() == nullptr; }, kLimiteMs));
    iniciar();
    EXPECT_EQ(boas->text(), "Boas: 0");
    EXPECT_EQ(janela->findChild<BarraProgressoItem*>(QStringLiteral("progressoItem11")), nullptr);
}

// A click on a good box of the list shows its label rebuilt from its record: the picture the
// printer got, printed no second time. A failed box's row puts the panel back on the last label
// printed, and a label that cannot be made says why in its place.
TEST_F(ListaCaixasTest, AClickOnAGoodBoxShowsItsLabelRebuiltWithoutPrintingIt) {
    abrir();
    iniciar();
    auto* painel = janela->findChild<PainelEtiqueta*>(QStringLiteral("pnEtiqueta"));
    ASSERT_NE(painel, nullptr);
    fonte->adicionar(leitura(10101, 100001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista().rowCount() == 1 && !painel->imagem().isNull(); }, kLimiteMs))
        << "the box's label was not drawn";
    const QImage impressa = painel->imagem();
    const QString numero = lista().valor(0, "numero_caixa").toString();
    fonte->adicionar(leitura(10101, 100001));  // the same pre-label again: ERROR_0005
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista().rowCount() == 2; }, kLimiteMs));
    janela->btnInicioClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() == nullptr; }, kLimiteMs));
    // A row that failed with a code never shows a label, even one naming a box record.
    diario("ERROR_0010: caixa com registro", 1, hoje() + 0.1, 100001,
           one("select id_lote_entrada from korva_pcp.producao_automatica where id_producao_automatica = :id",
               {{"id", id(1)}}));
    janela->atualizarListaAposCaixa();
    ASSERT_EQ(lista().rowCount(), 3);
    QFile porta(tmp.path("etiqueta.prn"));
    const qint64 impresso = porta.size();
    const int caixas = count("select count(*) from korva_pcp.lote_entrada");

    grade().selectRow(2);
    EXPECT_TRUE(painel->emPrevia());
    EXPECT_EQ(painel->titulo(), TituloPrevia(numero));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painel->imagem().isNull(); }, kLimiteMs)) << qPrintable(painel->avisos());
    EXPECT_EQ(painel->imagem(), impressa);
    EXPECT_EQ(porta.size(), impresso);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada"), caixas);

    for (int falha : {1, 0}) {
        grade().selectRow(2);
        grade().selectRow(falha);
        EXPECT_FALSE(painel->emPrevia()) << qPrintable(mensagem(falha));
        EXPECT_EQ(painel->titulo(), "Última etiqueta impressa");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painel->imagem().isNull(); }, kLimiteMs));
        EXPECT_EQ(painel->imagem(), impressa);
    }

    exec("update korva_pcp.item_tabela_pcp set id_layout_exp = 77 where id_item_tabela_pcp = 11");
    grade().selectRow(2);
    EXPECT_EQ(painel->titulo(), TituloPrevia(numero));
    EXPECT_EQ(painel->avisos(), "Verifique a existência do Layout Informado(77)!");
    EXPECT_TRUE(painel->imagem().isNull());
}

}  // namespace
}  // namespace station
