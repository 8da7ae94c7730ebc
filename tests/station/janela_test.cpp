// The station window on the demo plant: its start panel, the list of the day's boxes and their
// colours, the station log, error labels and closing while the reader thread is in a box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <future>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "station/ErroCaixa.h"
#include "station/ListaCaixas.h"
#include "station/TF_ProducaoAutomatizada.h"
#include "station/TThreadLeitura.h"
#include "support/FakeSteps.h"
#include "support/PlantFixture.h"
#include "labels/EstadoImpressora.h"
#include "labels/SaidaRede.h"
#include "simulators/SimLabelPrinter.h"
#include "simulators/SimPlc.h"
#include "support/WorkerLoop.h"

namespace station {
namespace {

constexpr int kLimiteMs = 10000;  // every wait for the window's queue

// Each test opens its own window through abrir on the demo plant's data. The station name comes
// from the ClientName variable, which must match the estacao of the peripheral row that several
// tests update.
class JanelaTest : public PlantFixture {
protected:
    JanelaTest() : PlantFixture(Plant::Demo) {}

    void SetUp() override {
        PlantFixture::SetUp();
        // The variable belongs to the whole process, so its earlier value is kept here and put
        // back in TearDown for the tests that follow.
        clientName_ = qgetenv("ClientName");
        qputenv("ClientName", "ESTEIRA-DEMO");
    }
    void TearDown() override {
        // The window goes before the variable is put back, so a reader thread still ending works
        // under the same station name to the last.
        janela.reset();
        qputenv("ClientName", clientName_);
    }

    // The window shown (FormShow), with line `linha` picked when not negative.
    TF_ProducaoAutomatizada& abrir(int linha = 1) {
        // When a window is already open, the new one is built before the assignment destroys the
        // old one, so for a moment both exist. A test that calls this in a loop should have
        // stopped its process first.
        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        if (linha >= 0) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this method has a
            // result to give.
            EXPECT_TRUE(janela->selecionarLinha(linha));
        }
        return *janela;
    }
    template <class T>
    T* w(const char* nome) {
        // The search is by object name and type together, so a control that was renamed or changed
        // to another class comes back null and is reported by name.
        T* widget = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(widget, nullptr) << nome;
        return widget;
    }
    QColor painel() { return w<QFrame>("pnInicio")->palette().color(QPalette::Window); }
    QString memo() { return w<QPlainTextEdit>("mmMonitorar")->toPlainText(); }
    // Serves the main thread's queue until the reader thread's end has been handled.
    void esperarFimDaThread() {
        // The end is handled on the main thread, so the wait has to run the event loop; a plain
        // sleep would never see the pointer cleared. An ASSERT failing here leaves this helper
        // only, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() == nullptr; }, kLimiteMs))
            << "the reader thread's end was not handled";
    }
    // The date as a count of days, so a fraction added to it is a time of day: hoje() + 0.5 is
    // noon today and hoje() - 0.5 is noon yesterday.
    static double hoje() { return platform::DateTime::now().datePart().days(); }

    std::unique_ptr<TF_ProducaoAutomatizada> janela;

private:
    QByteArray clientName_;
};

TEST_F(JanelaTest, ShowsItsControlsByNameWithTheOperatorsTexts) {
    // No line is picked, so what follows is the state in which the operator finds the window.
    abrir(-1);
    EXPECT_EQ(janela->windowTitle(), "Produção Automática - Conexão Balança/Leitor Serial");
    EXPECT_EQ(w<QLineEdit>("edtestacao")->text(), "ESTEIRA-DEMO");
    EXPECT_TRUE(w<QLineEdit>("edtestacao")->isReadOnly());
    EXPECT_EQ(janela->status(), kAguardandoIniciar);
    EXPECT_EQ(w<QPushButton>("btnatualizar")->toolTip(), "Atualizar registros");
    EXPECT_EQ(w<QPushButton>("btnTabelaErros")->toolTip(), "Imprimir tabela de erros");
    EXPECT_EQ(w<QDateEdit>("cxDateEdit1")->displayFormat(), "dd/MM/yyyy");
    EXPECT_EQ(janela->data(), platform::DateTime::now().date());
    EXPECT_FALSE(w<QWidget>("cbMonitorar")->isVisible());
    EXPECT_FALSE(w<QWidget>("mmMonitorar")->isVisible());
    EXPECT_EQ(w<QFrame>("pnERROR_9999")->palette().color(QPalette::Window), QColor(255, 117, 117));
    EXPECT_EQ(w<QFrame>("pnERROR_0005")->palette().color(QPalette::Window), QColor(255, 255, 128));

    // The four automated lines of the user and the synthetic "TODAS", by description.
    auto* linhas = w<QComboBox>("DBLookupComboBox1");
    QStringList textos;
    for (int i = 0; i < linhas->count(); ++i) textos << linhas->itemText(i);
    EXPECT_EQ(textos, QStringList({"ESTEIRA 01 - LEITOR SERIAL E BALANÇA", "ESTEIRA 02 - APLIPACK",
                                   "ESTEIRA 03 - TORFRESMA", "ESTEIRA 04 - ASUAN", "TODAS"}));
    // Nothing is preselected, not even when the list is filled: the operator must choose the line
    // before a start is possible.
    EXPECT_EQ(linhas->currentIndex(), -1);

    // The order of the titles matters beyond the looks: the list tests address columns by
    // position, such as 3 for "Descrição" and 10 for "Mensagem".
    auto* grade = w<QTableView>("cxGrid1DBTableView1");
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara",
                                    "Peso Liquido", "Qtd", "OP", "Número", "Mensagem"}));
    EXPECT_EQ(grade->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(JanelaTest, ProcessesOfThePickedLineAndTheSuppliersLines) {
    // Every process is set to manual output, so both rows of the query must show "Manual" there
    // whatever the demo data held.
    exec("update korva_pcp.processo set pesagem_saida = 'M'");
    exec("insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida, agrupar) "
         "values (2, 'ROTULAGEM', 'M', 'M', 'EMB')");
    exec("insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, "
         "id_processo, sequencia) values (5, 1, 2, 0)");
    abrir(1);
    sql::Query& p = janela->Q_Processo;
    ASSERT_EQ(p.recordCount(), 2);
    EXPECT_EQ(p.field("DESCRICAO_PROCESSO").asString(), "ROTULAGEM");  // by sequence
    EXPECT_EQ(p.field("DESCRICAO_ENTRADA").asString(), "Manual");
    EXPECT_EQ(p.field("DESCRICAO_SAIDA").asString(), "Manual");
    EXPECT_EQ(p.field("POSSUI_PROCESSO_IRMAO").asInteger(), 2);
    // The fields read the query's current record, so this step moves the checks on to the process
    // that came with the demo data.
    p.next();
    EXPECT_EQ(p.field("DESCRICAO_ENTRADA").asString(), "Automática");
    // Picking another line must reload Q_Processo by itself; the test does not reopen the query.
    ASSERT_TRUE(janela->selecionarLinha(2));
    EXPECT_EQ(janela->Q_Processo.recordCount(), 1);
    EXPECT_EQ(janela->Q_Processo.field("POSSUI_PROCESSO_IRMAO").asInteger(), 1);

    struct Caso {
        sql::Query* q;
        int linha;
    } casos[] = {{&janela->Q_ValidaTodasLinhasAplipack, 2}, {&janela->Q_ValidaTodasLinhasTorfresma, 3}};
    // Each of these two queries must find exactly one line, 2 for Aplipack and 3 for Torfresma,
    // although another line is picked at this point.
    for (const Caso& c : casos) {
        ASSERT_EQ(c.q->recordCount(), 1);
        EXPECT_EQ(c.q->field("ID_LINHA_PRODUCAO").asInteger(), c.linha);
    }
}

TEST_F(JanelaTest, CaptionNamesAsuanWhenTheFirstLineIsOne) {
    exec("update korva_pcp.linha_producao set descricao = 'A ASUAN' where id_linha_producao = 4");
    abrir(-1);
    EXPECT_EQ(janela->windowTitle(), "Produção Automática - Asuan");
}

// The first three rows each take away one of the three conditions for a start, and the last has
// them all. F10 is tried in every row, since the key must obey the same rule as the panel.
TEST_F(JanelaTest, StartPanelFollowsLineDateAndStation) {
    struct Caso {
        const char* what;
        int linha;  // -1: none picked
        bool data;
        bool estacao;
        QColor cor;
        bool habilitado;
    } casos[] = {
        {"no line", -1, true, true, kPainelParado, false},
        {"no date", 1, false, true, kPainelParado, false},
        {"no station", 1, true, false, kPainelParado, false},
        {"line, date and station", 1, true, true, kPainelPronto, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        abrir(c.linha);
        // An invalid QDate stands for the date field left empty.
        if (!c.data) janela->definirData(QDate());
        if (!c.estacao) w<QLineEdit>("edtestacao")->clear();
        // Works the panel out again from the line, date and station as they are now, after the
        // changes made directly above.
        janela->AtualizarBotaoInicio();
        EXPECT_EQ(painel(), c.cor);
        EXPECT_EQ(w<QFrame>("pnInicio")->isEnabled(), c.habilitado);
        QTest::keyClick(janela.get(), Qt::Key_F10);
        EXPECT_EQ(janela->executando(), c.habilitado) << "F10";
        EXPECT_EQ(janela->threadLeitura() != nullptr, c.habilitado);
        // Only the last row has started a thread. It is stopped and its end handled while the
        // window is still there to handle it.
        if (c.habilitado) {
            janela->btnInicioClick();
            esperarFimDaThread();
        }
    }
}

TEST_F(JanelaTest, RunningLocksLineAndDateRefusesToCloseAndF10Stops) {
    abrir(1);
    w<QPushButton>("btnInicio")->click();
    ASSERT_NE(janela->threadLeitura(), nullptr);
    EXPECT_TRUE(janela->executando());
    EXPECT_EQ(w<QPushButton>("btnInicio")->text(), "Parar");
    EXPECT_EQ(painel(), kPainelExecutando);
    EXPECT_TRUE(w<QFrame>("pnInicio")->isEnabled());
    EXPECT_EQ(janela->status(), kAguardandoPesagem);
    EXPECT_EQ(w<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_FALSE(w<QComboBox>("DBLookupComboBox1")->isEnabled());
    EXPECT_FALSE(w<QDateEdit>("cxDateEdit1")->isEnabled());
    // What the thread sees of the window: the picked line and the station's peripheral row.
    const ContextoEstacao& visto = janela->threadLeitura()->janela;
    // The context must carry the records of the picked line and of this station, because the
    // thread reads them from here and not from the window's controls.
    EXPECT_EQ(visto.linha.real("ID_LINHA_PRODUCAO"), 1);
    EXPECT_EQ(visto.parametrosProducao.texto("PORTA_IMPRESSORA_1"), "/tmp/esteira-demo-etiqueta.zpl");
    EXPECT_EQ(visto.estacao, "ESTEIRA-DEMO");
    // The addresses are compared, not the values: the thread must report through the window's own
    // flag, or the window would not learn of an error that ended the cycle.
    EXPECT_EQ(visto.vErroThread, &janela->vErroThread);
    EXPECT_EQ(visto.correio, &janela->correio);

    // While the process runs, both ways of leaving are refused, and neither of them may stop the
    // process as a side effect.
    EXPECT_FALSE(janela->close());
    QTest::keyClick(janela.get(), Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->executando());

    QTest::keyClick(janela.get(), Qt::Key_F10);
    // The window counts as stopped at once, before the thread has ended. This is why the status is
    // checked again after the wait: handling the thread's end must not change it.
    EXPECT_FALSE(janela->executando());
    EXPECT_EQ(w<QPushButton>("btnInicio")->text(), "Iniciar");
    EXPECT_EQ(janela->status(), kParado);
    EXPECT_EQ(w<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(painel(), kPainelPronto);
    EXPECT_TRUE(w<QComboBox>("DBLookupComboBox1")->isEnabled());
    EXPECT_TRUE(memo().contains(": Finalizando Processo")) << qPrintable(memo());
    esperarFimDaThread();
    EXPECT_EQ(janela->status(), kParado);
    // The same call that was refused while running is accepted now.
    EXPECT_TRUE(janela->close());
}

TEST_F(JanelaTest, AThreadEndingInErrorPutsTheWindowBackToStopped) {
    abrir(1);
    janela->btnInicioClick();
    ASSERT_TRUE(janela->executando());
    // What the cycle does when a general error ends it.
    janela->vErroThread = true;
    // The flag is set before the thread is asked to end, so the window finds it when it handles
    // that end. No click on the button is involved: the window has to unlock itself.
    janela->threadLeitura()->terminate();
    esperarFimDaThread();
    EXPECT_FALSE(janela->executando());
    EXPECT_EQ(painel(), kPainelPronto);
    EXPECT_TRUE(w<QComboBox>("DBLookupComboBox1")->isEnabled());
}

TEST_F(JanelaTest, RowColourFollowsTheMessagesCode) {
    struct Caso {
        QString mensagem;
        // No value means that the row keeps the grid's own colour, which is different from being
        // given white.
        std::optional<QColor> cor;
    } casos[] = {
        {kErro0005.texto(), QColor(255, 255, 128)},
        {kErro0010.texto(), QColor(255, 117, 117)},
        {kErro0001.texto(), QColor(255, 117, 117)},
        {kErro9999.texto(), QColor(255, 117, 117)},
        {"  " + kErro0004.texto(), QColor(255, 117, 117)},
        {"Gerado Lote Entrada", std::nullopt},
        {"ERROR_ABCD: x", std::nullopt},
        {"ERROR_0000: x", std::nullopt},
    };
    // The rows show the rule: 0005 is yellow and the other error codes tried are red, blanks
    // before the code are skipped, and a code that is not a number, or is 0000, gives no colour.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        EXPECT_EQ(CorDaMensagem(c.mensagem), c.cor);
    }
}

// Adds rows chosen to fall just inside or outside the filters for line, day and automatic origin.
// It also fixes the number format, so that the weights can be compared as texts.
class ListaTest : public JanelaTest {
protected:
    void SetUp() override {
        JanelaTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that method, so without this check
        // the inserts would go on without a prepared plant.
        if (HasFatalFailure()) return;
        platform::FormatSettings f = platform::formatSettings();
        formato_ = f;
        // Comma for decimals and point for thousands, so 1234.5 must show as "1.234,500" whatever
        // the machine's own settings are.
        f.decimalSeparator = u',';
        f.thousandSeparator = u'.';
        platform::setFormatSettings(f);
        // Box 100002 gets a production tare from its product and a net weight from its label, but
        // no entry lot, so its weights can come only from these two rows.
        exec("update korva_ven.produto set tara_producao = 0.4 where sequencial_produto = 2");
        exec("update korva_pcp.pre_etiqueta set peso_liquido = 18.2 where id_pre_etiqueta = 100002");
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso, tara_total, quantidade, "
             "id_tabela_pcp) values (9001, '0000000042', 1234.5, 0.75, 3, 1)");
        const double d = hoje();
        struct Registro {
            int id, linha;
            // An empty sql::Value is stored as null, which gives rows without a label, a lot or an
            // order.
            sql::Value pre, lote, op;
            double quando;
            QString mensagem;
            int origem;
        } registros[] = {
            {1, 1, 100001, 9001, 5, d + 0.40, "Gerado Lote Entrada", 1},
            {2, 1, 100002, {}, 7, d + 0.45, kErro0005.texto(), 1},
            {3, 1, {}, {}, {}, d + 0.50, kErro0001.texto(), 1},
            {4, 2, 101501, {}, {}, d + 0.30, kErro0010.texto(), 1},
            {5, 1, 100003, {}, {}, d - 0.5, "ontem", 1},
            {6, 1, 100004, {}, {}, d + 0.6, "manual", 0},
            {7, 1, 100005, {}, {}, d + 1, "amanhã", 1},
            {8, 1, 100006, {}, {}, d, "ERROR_ABCD: meia-noite", 1},
        };
        // Row 8 at exactly midnight today belongs to today, while row 7 at d + 1 already belongs
        // to tomorrow. Row 5 is yesterday's, and row 6 has origin 0 and must not appear in any
        // list.
        for (const Registro& r : registros)
            exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                 "id_pre_etiqueta, id_lote_entrada, id_tabela_pcp, data_criacao, mensagem_erro, origem_automatica) "
                 "values (:id, :linha, :pre, :lote, :op, :quando, :mensagem, :origem)",
                 {{"id", r.id}, {"linha", r.linha}, {"pre", r.pre}, {"lote", r.lote}, {"op", r.op},
                  {"quando", r.quando}, {"mensagem", r.mensagem}, {"origem", r.origem}});
    }
    void TearDown() override {
        // The format settings are shared by the whole process, so they are put back here for the
        // tests of other fixtures.
        platform::setFormatSettings(formato_);
        JanelaTest::TearDown();
    }
    QStringList coluna(int c) {
        QStringList v;
        // Reads through the model's data(), as the grid does, so the values are compared as the
        // formatted texts the operator would see.
        auto* m = janela->listaCaixas();
        for (int r = 0; r < m->rowCount(); ++r) v << m->data(m->index(r, c)).toString();
        return v;
    }
    std::vector<std::optional<QColor>> cores() {
        std::vector<std::optional<QColor>> v;
        auto* m = janela->listaCaixas();
        for (int r = 0; r < m->rowCount(); ++r) {
            // One column is enough to learn the row's colour; an invalid variant is the model's
            // way of saying that it has none.
            const QVariant c = m->data(m->index(r, 3), Qt::BackgroundRole);
            v.push_back(c.isValid() ? std::optional(c.value<QColor>()) : std::nullopt);
        }
        return v;
    }

private:
    platform::FormatSettings formato_;
};

TEST_F(ListaTest, ListsTheDaysBoxesOfTheLineNewestFirstWithTheirWeights) {
    abrir(1);
    w<QPushButton>("btnatualizar")->click();
    const int serial = 1, produto = 2, descricao = 3, bruto = 4, tara = 5, liquido = 6, qtd = 7, op = 8,
              numero = 9, mensagem = 10;
    // Newest means the highest id, not the latest time: row 8 is stamped midnight, the earliest of
    // the day, and still comes first.
    EXPECT_EQ(coluna(mensagem), QStringList({"ERROR_ABCD: meia-noite", kErro0001.texto(), kErro0005.texto(), "Gerado Lote Entrada"}));
    EXPECT_EQ(coluna(serial), QStringList({"100006", "", "100002", "100001"}));
    EXPECT_EQ(coluna(produto), QStringList({"10103", "", "10102", "10101"}));
    EXPECT_EQ(coluna(descricao)[3], "PICANHA BOVINA RESFRIADA");
    // Gross = box weight + tare; the product's production tare wins over the box's.
    EXPECT_EQ(coluna(bruto), QStringList({"", "", "", "1.235,250"}));
    // Box 100002 shows the 0,400 of its product, and 100001 the 0,750 of its lot.
    EXPECT_EQ(coluna(tara), QStringList({"", "", "0,400", "0,750"}));
    // Without a lot, 100002 takes the 18,200 of its label, and its gross weight stays blank. Box
    // 100001 takes the lot's weight of 1234.5, which with the tare of 0.75 makes the gross
    // 1.235,250.
    EXPECT_EQ(coluna(liquido), QStringList({"", "", "18,200", "1.234,500"}));
    EXPECT_EQ(coluna(qtd), QStringList({"", "", "", "3"}));
    // Row 1 was stored with order 5 but shows 1, the order of its lot 9001; row 2 has no lot and
    // shows its own 7.
    EXPECT_EQ(coluna(op), QStringList({"", "", "7", "1"}));
    EXPECT_EQ(coluna(numero), QStringList({"", "", "", "0000000042"}));
    const QColor vermelho(255, 117, 117), amarelo(255, 255, 128);
    EXPECT_EQ(cores(), (std::vector<std::optional<QColor>>{std::nullopt, vermelho, amarelo, std::nullopt}));
}

TEST_F(ListaTest, ADatabaseErrorWhileTheListReloadsReachesTheErrorHandlerAndTheWindowStays) {
    abrir(1);
    w<QPushButton>("btnatualizar")->click();
    ASSERT_EQ(janela->listaCaixas()->rowCount(), 4);
    std::vector<QString> erros;
    // The handler rethrows to get at the message, and only counts what reaches it; an exception
    // that escaped the click instead would end the test.
    platform::setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            erros.push_back(QString::fromUtf8(x.what()));
        }
    });
    // With the table renamed, the reload fails in the database itself, as it would if the query
    // could not be run in production.
    exec("alter table korva_pcp.producao_automatica rename to producao_automatica_x");
    w<QPushButton>("btnatualizar")->click();
    QCoreApplication::processEvents();
    auto* m = janela->listaCaixas();
    // Every cell is read after the failed reload, as a repaint would do; the model must answer
    // without raising another error.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) m->data(m->index(r, c));
    // The table gets its name back before the next reload, which must then work without the window
    // being opened again.
    exec("alter table korva_pcp.producao_automatica_x rename to producao_automatica");
    w<QPushButton>("btnatualizar")->click();
    // The handler refers to the local list of errors, so it has to be removed before the test
    // returns.
    platform::setExceptionHandler({});
    // Exactly one: the failed reload is reported once, and neither the reading of the cells nor
    // the later reload adds to it.
    EXPECT_EQ(erros.size(), 1u);
    EXPECT_EQ(janela->listaCaixas()->rowCount(), 4);
}

TEST_F(ListaTest, TodasListsEveryLineAndOnlyThePickedDay) {
    struct Caso {
        const char* what;
        int linha;
        // Days from today, so -1 is yesterday and 1 is tomorrow.
        double dia;
        QStringList mensagens;
    } casos[] = {
        {"TODAS today", 0, 0, {"ERROR_ABCD: meia-noite", kErro0010.texto(), kErro0001.texto(), kErro0005.texto(), "Gerado Lote Entrada"}},
        {"line 2 today", 2, 0, {kErro0010.texto()}},
        {"line 1 yesterday", 1, -1, {"ontem"}},
        {"line 1 tomorrow", 1, 1, {"amanhã"}},
        {"line 3 today", 3, 0, {}},
    };
    // One window serves all the rows, so each of them also shows that nothing is left over from
    // the line and day before; the last must empty a list that had a row.
    abrir(-1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(janela->selecionarLinha(c.linha));
        janela->definirData(platform::DateTime(hoje() + c.dia).date());
        // The reload is asked for explicitly once both the line and the day are set, so the list
        // is compared for the final pair.
        janela->btnatualizarClick();
        EXPECT_EQ(coluna(10), c.mensagens);
    }
}

TEST_F(JanelaTest, LogLinesKeepTheOrderTheyWereProducedInAcrossThreads) {
    abrir(1);
    constexpr int kThreads = 4, kLinhas = 50;
    {
        // The block ends only after every worker has been joined, so the line logged after it is
        // certainly the last one produced.
        std::vector<std::unique_ptr<BoundedThread>> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.push_back(std::make_unique<BoundedThread>([&, t] {
                for (int i = 0; i < kLinhas; ++i) janela->Monitoragem(QString("t%1 %2").arg(t).arg(i));
            }));
        // The main thread does not run its event loop during these joins, so Monitoragem must not
        // wait for the window to show a line; if it did, the join would reach its bound.
        for (auto& th : threads) th->join(kTestWaitBound, "a thread writing to the log");
    }
    // Logged here after the workers' lines, whose display is still queued.
    janela->Monitoragem("janela");
    // Lines are separated by a line break, so the breaks plus one give the count: 4 threads with
    // 50 lines each and the final one make 201.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo().count('\n') + 1 >= kThreads * kLinhas + 1; }, kLimiteMs))
        << qPrintable(memo());
    const QStringList linhas = memo().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), kThreads * kLinhas + 1) << qPrintable(memo());
    // Group 1 is the time, with the milliseconds after a colon; groups 3 and 4 are the thread and
    // its line number, and are empty for the line "janela".
    const QRegularExpression formato(R"(^(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3}): (t(\d) (\d+)|janela)$)");
    // The next number expected from each thread. The threads may mix freely, but each one's own
    // lines must run from 0 to 49 without a gap or a swap.
    std::vector<int> proxima(kThreads, 0);
    QDateTime anterior;
    for (const QString& l : linhas) {
        const auto m = formato.match(l);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(l);
        const QDateTime quando = QDateTime::fromString(m.captured(1), "dd/MM/yyyy hh:mm:ss:zzz");
        ASSERT_TRUE(quando.isValid()) << qPrintable(l);
        // The first line has nothing to be compared with. Equal times are accepted, since several
        // lines can fall within one millisecond.
        if (anterior.isValid()) {
            EXPECT_LE(anterior, quando) << qPrintable(l);
        }
        anterior = quando;
        if (m.captured(2) == "janela") continue;
        const int t = m.captured(3).toInt();
        EXPECT_EQ(m.captured(4).toInt(), proxima[t]++) << qPrintable(l);
    }
    EXPECT_TRUE(linhas.last().endsWith(": janela"));
    // Starting a process begins a new log.
    janela->btnInicioClick();
    // The first worker's line is gone, so the log was emptied by the start and not merely added
    // to.
    EXPECT_FALSE(memo().contains("t0 0"));
    janela->btnInicioClick();
    esperarFimDaThread();
}

TEST_F(JanelaTest, ErrorLabelJobGetsTheRecordTheStationFillsAndLanguage14ForNone) {
    auto passos = std::make_shared<FakeSteps>();
    // The steps may be run by a thread other than the one that reads the list, so the list is
    // guarded while a record is added.
    std::mutex mutex;
    std::vector<labels::TEtiqueta> vistas;
    passos->onImprimir = [&](labels::JobContext& job, bool secundario) {
        std::lock_guard lock(mutex);
        // Only the main label's record is kept, so each call with one label leaves exactly one
        // entry in the list.
        if (!secundario) vistas.push_back(job.etiqueta);
        return true;
    };
    abrir(1);
    // Put in place before the first job, so that the labels go to the recorder and no printer or
    // port is touched.
    janela->passosEtiqueta = passos;
    struct Caso {
        double idioma;
        double esperado;
    } casos[] = {{0, 14}, {2, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        vistas.clear();
        bool ok = false;
        // ImpressaoErro waits for its job, so it is called from a worker; the call made directly
        // on the main thread further down is refused.
        runOnWorker([&] { ok = janela->ImpressaoErro(1, "77", c.idioma); });
        EXPECT_TRUE(ok);
        ASSERT_EQ(vistas.size(), 1u);
        const labels::TEtiqueta& e = vistas.front();
        // A language of 0 means none was given and becomes 14, while a given one, such as 2,
        // passes through unchanged.
        EXPECT_EQ(e.idIdioma.toDouble(), c.esperado);
        EXPECT_EQ(e.numeroCaixa, "77");
        EXPECT_EQ(e.portaImpressora, "/tmp/esteira-demo-etiqueta.zpl");
        EXPECT_EQ(e.idLayoutImpressao, 3);  // the line's error layout
        EXPECT_EQ(e.codigoEmpresa.toDouble(), 1);
        EXPECT_EQ(e.nomeTerminal, "ESTEIRA-DEMO");
        EXPECT_EQ(e.dataBaseName, "data_base");
        EXPECT_TRUE(e.usaSpoolImpressora);
        EXPECT_TRUE(e.imprimeTesteira);
        EXPECT_FALSE(e.geraLoteEntrada);
        EXPECT_FALSE(e.validaTesteira);
        EXPECT_FALSE(e.atualizaPrateleira);
        EXPECT_FALSE(e.validaPeso);
        EXPECT_FALSE(e.validaPcPrdRastreabilidade);
        EXPECT_EQ(e.atualizaLoteAbate, 0);
        EXPECT_EQ(e.idLayoutImpressaoSecundaria, 0);
    }
    // Two calls for one label each, counted across both rows, because the recorder is not cleared
    // between them.
    EXPECT_EQ(passos->recorded().count("primario"), 2);

    // The running thread's own way in, and never awaited on the main thread.
    janela->btnInicioClick();
    ContextoEstacao& contexto = janela->threadLeitura()->janela;
    bool ok = false;
    // The first argument is the number of labels: asking for 2 raises the count from 2 to 4 with a
    // single call.
    runOnWorker([&] { ok = contexto.ImpressaoErro(2, "78", 0, 3); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(passos->recorded().count("primario"), 4);  // two labels
    // Called directly on the main thread, it returns false at once and the count stays at 4.
    // Waiting here could block the very thread that a label's screen step needs.
    EXPECT_FALSE(contexto.ImpressaoErro(1, "79", 0, 3));
    EXPECT_EQ(passos->recorded().count("primario"), 4);
    janela->btnInicioClick();
    esperarFimDaThread();
}

// A failed box whose own label has just waited out a network printer that does not answer gets
// no error label on that printer: it would only hold the line as long again.
TEST_F(JanelaTest, NoErrorLabelOnANetworkPrinterJustFoundWithoutAnswer) {
    simulators::SimLabelPrinter impressora;
    impressora.setFaults({simulators::SimLabelPrinter::Fault::Stall});
    // Port 0 lets the system choose a free one, so the address can be read only after listen has
    // succeeded.
    ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0)) << qPrintable(impressora.error());
    const QString rede = "tcp://" + impressora.address();
    // The address has to be in the station's row before the window is opened and the line picked.
    exec("update korva_pcp.parametro_balanca set porta_impressora_1 = :p where estacao = 'ESTEIRA-DEMO'", {{"p", rede}});
    auto passos = std::make_shared<FakeSteps>();
    abrir(1);
    janela->passosEtiqueta = passos;
    bool ok = false;
    // The control case: nothing has yet found this printer without an answer, so the error label
    // is let through, which shows that the address alone does not cause a refusal.
    runOnWorker([&] { ok = janela->ImpressaoErro(1, "80", 0); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(passos->recorded().count("primario"), 1);

    // The box's label found it without answer.
    labels::SaidaRede saida(rede, 300);
    ASSERT_TRUE(saida.abrir());
    ASSERT_TRUE(saida.escrever("^XA^XZ"));
    // Opening and writing succeed, because the simulator accepts the data; the missing answer
    // shows only on closing. The result has to be remembered per address, since this object and
    // the window share nothing else.
    ASSERT_FALSE(saida.fechar());
    ASSERT_EQ(saida.erro(), labels::kSemRespostaStatus);
    // The short bound is part of the test: the refusal must come from what is already known, not
    // from waiting for the printer once more.
    runOnWorker([&] { ok = janela->ImpressaoErro(1, "81", 0); }, std::chrono::milliseconds(2000));
    EXPECT_FALSE(ok);
    EXPECT_EQ(passos->recorded().count("primario"), 1) << "the error label went to the printer without answer";
}

// A reader thread in a box when asked to stop: it finishes the box, which needs the main
// thread once (as a label job's screen step does), before it leaves.
struct Sinais {
    std::atomic<bool> servida{false};  // the main thread ran the step
    std::atomic<bool> saiu{false};  // execute() returned
    std::atomic<bool> destruidaDepoisDeSair{false};
    std::atomic<bool> destruida{false};
};

class ThreadEmCaixa : public TThreadLeitura {
public:
    ThreadEmCaixa(ContextoEstacao& j, QObject* dono, std::shared_ptr<Sinais> s)
        : TThreadLeitura(j, dono), sinais_(std::move(s)) {}
    // The join has to happen in this destructor: execute() uses sinais_, which is destroyed as
    // soon as this body ends, before the base class's destructor runs.
    ~ThreadEmCaixa() override {
        terminateAndJoin();
        // Taken right after the join, so it tells whether execute() had really returned. It is
        // stored before destruida, so a test that waits for destruida can rely on it.
        sinais_->destruidaDepoisDeSair = sinais_->saiu.load();
        sinais_->destruida = true;
    }

protected:
    void execute() override {
        // Stands for the time until the stop: the wait is cut short when the thread is asked to
        // end, so the hour is never waited out.
        waitFor(std::chrono::hours(1));
        // Shared with the queued step, which may still run after the wait below has given up and
        // execute() has returned.
        auto feito = std::make_shared<std::promise<void>>();
        auto futuro = feito->get_future();
        // The step holds its own copies and not this object, so it stays valid even if the main
        // thread serves it after the thread object is gone.
        platform::queue([s = sinais_, feito] {
            s->servida = true;
            feito->set_value();
        });
        // Bounded so that a window blocking its thread fails the test instead of hanging it.
        futuro.wait_for(std::chrono::milliseconds(kLimiteMs));
        sinais_->saiu = true;
    }

private:
    std::shared_ptr<Sinais> sinais_;
};

TEST_F(JanelaTest, DestroyingTheWindowWaitsForTheThreadToLeaveItsBoxServingTheMainThread) {
    struct Caso {
        const char* what;
        bool pararAntes;  // the operator stopped, then the window went while the box was ending
    } casos[] = {{"destroyed while running", false}, {"stopped, then destroyed", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        auto sinais = std::make_shared<Sinais>();
        abrir(1);
        // The factory must be set before the start, which is when it is called. It keeps its own
        // reference to the signals, so they live as long as anything can still write to them.
        janela->fabricaThread = [sinais](ContextoEstacao& j, QObject* dono) {
            return std::make_unique<ThreadEmCaixa>(j, dono, sinais);
        };
        janela->btnInicioClick();
        ASSERT_TRUE(janela->executando());
        if (c.pararAntes) {
            janela->btnInicioClick();
            // Closing is accepted although the thread is still in its box, because the process
            // itself is stopped; the waiting is left to the window's destruction.
            EXPECT_TRUE(janela->close());
        }
        // The destructor must go on serving the main thread's queue while it waits. A plain join
        // would leave the queued step unserved until the thread's own bound ran out, and servida
        // would be false.
        janela.reset();
        EXPECT_TRUE(sinais->servida);
        EXPECT_TRUE(sinais->saiu);
        EXPECT_TRUE(sinais->destruida);
        EXPECT_TRUE(sinais->destruidaDepoisDeSair);
    }
}

TEST_F(JanelaTest, ARealReaderThreadIsStoppedAndJoinedWhenTheWindowGoes) {
    abrir(1);
    // No factory is set here, so the window creates its ordinary reader thread.
    janela->btnInicioClick();
    ASSERT_NE(janela->threadLeitura(), nullptr);
    janela.reset();  // returns only when the thread has ended
}

TEST_F(JanelaTest, RestartingBeforeTheOldThreadEndedKeepsBothUntilEachEnds) {
    auto sinais = std::make_shared<Sinais>();
    abrir(1);
    int criadas = 0;
    janela->fabricaThread = [&](ContextoEstacao& j, QObject* dono) -> std::unique_ptr<TThreadLeitura> {
        // Only the first thread is the slow one; the thread of the restart is an ordinary one and
        // does not touch the signals.
        if (++criadas == 1) return std::make_unique<ThreadEmCaixa>(j, dono, sinais);
        return std::make_unique<TThreadLeitura>(j, dono);
    };
    // The 25-minute restart: stop and start at once.
    janela->btnInicioClick();
    // The first thread cannot finish yet, as its last step needs the main thread's queue, so the
    // next click starts a second thread beside it.
    janela->btnInicioClick();
    janela->btnInicioClick();
    ASSERT_TRUE(janela->executando());
    TThreadLeitura* nova = janela->threadLeitura();
    // Serving the queue lets the old thread take its last step, end and be destroyed while the new
    // one runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinais->destruida.load(); }, kLimiteMs));
    EXPECT_TRUE(sinais->destruidaDepoisDeSair);
    // The window must tell which thread has ended; clearing the pointer for the old one would
    // leave the running thread without an owner to stop it.
    EXPECT_EQ(janela->threadLeitura(), nova);
    EXPECT_TRUE(janela->executando());
    // The old thread's end leaves the running station's status alone.
    EXPECT_NE(janela->status(), kParado);
    janela->btnInicioClick();
    esperarFimDaThread();
}

// The PLC line: its station offers itself to the PLC while it runs, is restarted every 25 minutes
// with a fresh connection, and withdraws when stopped.
TEST_F(JanelaTest, APlcLineRestartsItsReaderThreadOnTheTimerAndLowersTheReadyFlagOnStop) {
    simulators::SimPlc plc;
    // The simulator returns the port it listens on, and the station's row must point to it before
    // the window is opened.
    exec("update korva_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:" + QString::number(plc.iniciar()) +
         "' where estacao = 'ESTEIRA-DEMO'");
    abrir(4);
    janela->btnInicioClick();
    ASSERT_TRUE(janela->executando());
    EXPECT_TRUE(janela->TimerThread.isActive());
    EXPECT_EQ(janela->TimerThread.interval(), 25 * 60 * 1000);
    // Register 10 shows the ready flag, 1 for up and 0 for down. It is raised by the reader thread
    // after the start, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plc.registrador(10) == 1; }, kLimiteMs)) << "not offered to the PLC";

    // Kept only to be compared with later; the object may be gone after the restart and must not
    // be used through this pointer.
    TThreadLeitura* primeira = janela->threadLeitura();
    // A restart 20 ms from now takes the place of the 25 minutes, going through the same timer and
    // the same handler.
    janela->TimerThread.setInterval(20);
    janela->TimerThread.start();
    // The pointer may be null between the stop and the new start, so a null value does not yet
    // count as restarted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() && janela->threadLeitura() != primeira; },
                                kLimiteMs))
        << "the timer did not restart the reader thread";
    // The long interval is put back at once, so that no further restart disturbs the checks that
    // follow.
    janela->TimerThread.setInterval(25 * 60 * 1000);
    janela->TimerThread.start();
    EXPECT_TRUE(janela->executando());
    // The new thread's own connection offers the station again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plc.registrador(10) == 1; }, kLimiteMs));

    janela->btnInicioClick();
    EXPECT_FALSE(janela->TimerThread.isActive());
    // Read without a wait: the flag must already be down when the click returns, so that the PLC
    // does not offer a box to a station that has stopped.
    EXPECT_EQ(plc.registrador(10), 0);
    esperarFimDaThread();
}

TEST_F(JanelaTest, APlcLineWithoutAReachablePlcWarnsAndDoesNotStart) {
    exec("update korva_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:1' where estacao = 'ESTEIRA-DEMO'");
    // Messages of earlier tests are dropped, so the last one recorded can only come from this
    // window.
    platform::clearRecordedMessages();
    abrir(4);
    janela->btnInicioClick();
    EXPECT_FALSE(janela->executando());
    // The failure is found before a thread is created, so there is nothing to stop or wait for
    // afterwards.
    EXPECT_EQ(janela->threadLeitura(), nullptr);
    const auto avisos = platform::recordedMessages();
    ASSERT_FALSE(avisos.empty());
    EXPECT_EQ(avisos.back().text, kErro9995.texto());
}

}  // namespace
}  // namespace station
