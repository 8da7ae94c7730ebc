// A box under faults of the plant around it: a label that never went out, a record interrupted
// half-way, a box number that cannot be made, a printer port that blocks, a database another
// session holds, a failed box after a good one of another line, and the error label of a box on
// a window showing every line. Each box ends as exactly one outcome, and nothing of it is kept
// that would block its pre-label.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "plantdb/PlantDb.h"
#include "simulators/SimLabelPrinter.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "station/RegistroProducao.h"
#include "support/BoundedThread.h"
#include "support/CicloFixture.h"

namespace {

// An environment variable for the life of the object.
class Ambiente {
public:
    Ambiente(const char* nome, const QByteArray& valor) : nome_(nome), antes_(qgetenv(nome)) { qputenv(nome, valor); }
    ~Ambiente() {
        if (antes_.isNull())
            qunsetenv(nome_);
        else
            qputenv(nome_, antes_);
    }

private:
    const char* nome_;
    QByteArray antes_;
};

class CaixaSobFalhasTest : public CicloTest {
protected:
    int caixasGravadas() { return plant.count("select count(*) from korva_pcp.lote_entrada"); }
    int linhasCom(const QString& mensagem) {
        return plant.count("select count(*) from korva_pcp.producao_automatica where mensagem_erro = :m",
                           {{"m", mensagem}});
    }
    void executar(const char* comandos) {
        for (const QString& comando : QString::fromUtf8(comandos).split(';', Qt::SkipEmptyParts)) plant.exec(comando);
    }
    // Runs a statement on the plant's box schema file with the engine itself, past the program's
    // own dialect (a trigger, as another program of the plant could have).
    void naTabelaDeCaixas(const char* comando) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(plantdb::schemaFilePath(plant.file, "korva_pcp").toUtf8().constData(), &db), SQLITE_OK);
        char* erro = nullptr;
        const int rc = sqlite3_exec(db, comando, nullptr, nullptr, &erro);
        const std::string texto = erro ? erro : "";
        sqlite3_free(erro);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << texto;
    }
};

TEST_F(CaixaSobFalhasTest, ABoxWhoseLabelDidNotGoOutLeavesOnlyItsFailureAndItsPreLabelReadsAgain) {
    // A network printer that takes the connection but does not print is no printed label either;
    // a printer that does not answer fails the box within the label timeout, with its reason.
    Ambiente limite("ESTEIRA_LABEL_TIMEOUT_MS", "2000");
    simulators::SimLabelPrinter impressora;
    ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0)) << qPrintable(impressora.error());
    const QString rede = "tcp://" + impressora.address();
    simulators::SimLabelPrinter surda;
    surda.setFaults({simulators::SimLabelPrinter::Fault::Deaf});
    ASSERT_TRUE(surda.listen(QHostAddress::LocalHost, 0)) << qPrintable(surda.error());
    std::vector<QString> detalhes;  // of the printer's light, in order
    janela.estadoDispositivo = [&](station::Dispositivo d, station::EstadoDispositivo, const QString& detalhe) {
        if (d == station::Dispositivo::Impressora) detalhes.push_back(detalhe);
    };
    auto naImpressora = [&](simulators::SimLabelPrinter::Faults falhas) {
        impressora.setFaults(falhas);
        janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", rede);
    };
    using Falha = simulators::SimLabelPrinter::Fault;
    const auto layoutDoItem = [&](int de, int para) {
        executar(QStringLiteral("update korva_pcp.item_tabela_pcp set id_layout_exp = %2 where id_layout_exp = %1;"
                                "update korva_mat.material set id_layout_exp = %2 where id_layout_exp = %1")
                     .arg(de)
                     .arg(para)
                     .toUtf8()
                     .constData());
    };
    struct Caso {
        const char* what;
        std::function<void()> quebra;    // what keeps the label from going out
        std::function<void()> conserta;  // and puts it right again
        qint64 preEtiqueta;
        QStringList motivos;  // the printer's reason the strip shows, one of these; empty: not looked at
    } casos[] = {
        {"layout that does not exist", [&] { layoutDoItem(1, 999); }, [&] { layoutDoItem(999, 1); }, 100001, {}},
        {"inactive layout",
         [&] {
             layoutDoItem(1, 2);
             executar("update korva_ven.layout_exp set ativo = 0 where id_layout_exp = 2");
         },
         [&] {
             executar("update korva_ven.layout_exp set ativo = 1 where id_layout_exp = 2");
             layoutDoItem(2, 1);
         },
         100002,
         {}},
        {"printer port that cannot be opened",
         [&] { janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", plant.tmp.path("sem/pasta/etiqueta.prn")); },
         [&] { janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", porta); }, 100004, {}},
        {"network printer that closes without reading", [&] { naImpressora({Falha::Refuse}); }, [&] { naImpressora({}); },
         100005, {"interrompeu a conexão", "não respondeu ao status"}},
        {"network printer out of paper", [&] { naImpressora({Falha::PaperOut}); }, [&] { naImpressora({}); }, 100006,
         {"não respondeu ao status"}},
        {"network printer paused", [&] { naImpressora({Falha::Pause}); }, [&] { naImpressora({}); }, 100007,
         {"pausada"}},
        {"network printer that accepts no connection",
         [&] { janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", "tcp://" + surda.address()); },
         [&] { naImpressora({}); }, 100008, {"não aceitou a conexão no prazo"}},
    };
    const auto itensConcluidos = [&] { return plant.count("select count(*) from korva_pcp.item_tabela_pcp where situacao = 'C'"); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // This box would complete its item: a box that is not recorded must leave it open.
        plant.exec("update korva_pcp.item_tabela_pcp set situacao = 'A', tipo_unidade_medida = 'U', "
                   "quantidade_produzir = (select count(*) from korva_pcp.lote_entrada l "
                   "where l.id_item_tabela_pcp = item_tabela_pcp.id_item_tabela_pcp and l.producao = 1) + 1");
        const QString l = leitura(10101, c.preEtiqueta, 1, "21000g");
        c.quebra();
        const int caixas = caixasGravadas();
        const int linhas = linhasDiario();
        const int impressas = impressora.labels();
        const auto antes = std::chrono::steady_clock::now();
        turno(l);
        EXPECT_EQ(linhasDiario(), linhas + 1) << "a box without its label leaves more than its failure";
        EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::milliseconds(2000))
            << "the box waited longer than its label timeout";
        rodarFila();
        if (!c.motivos.isEmpty()) {
            ASSERT_FALSE(detalhes.empty());
            const QString& detalhe = detalhes.back();
            EXPECT_TRUE(std::any_of(c.motivos.begin(), c.motivos.end(),
                                    [&](const QString& m) { return detalhe.endsWith(" não impressa: " + m); }))
                << qPrintable(detalhe);
            EXPECT_EQ(impressora.labels(), impressas) << "the printer printed the failed box";
        }
        EXPECT_EQ(ultimaLinha().mensagem, station::kErro9992.texto());
        EXPECT_TRUE(ultimaLinha().loteEntrada.isNull()) << "the failure names a box record that does not exist";
        EXPECT_EQ(fonte->respostas.back(), "400: " + station::kErro9992.texto());
        EXPECT_EQ(caixasGravadas(), caixas) << "the unlabelled box is recorded";
        EXPECT_EQ(plant.count("select count(*) from korva_pcp.lote_entrada_cancelamento"), 0)
            << "a box that was never final is taken back";
        EXPECT_EQ(itensConcluidos(), 0) << "the unlabelled box closed its item";

        c.conserta();
        turno(l);
        EXPECT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada") << "the pre-label does not read again";
        EXPECT_EQ(fonte->respostas.back(), "200: Transação OK");
        EXPECT_EQ(caixasGravadas(), caixas + 1);
        EXPECT_EQ(itensConcluidos(), 1) << "the labelled box did not complete its item";
        if (!c.motivos.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return impressora.labels() == impressas + 1; }, 3000))
                << "the good box's label is not on the printer";
            rodarFila();
            EXPECT_EQ(detalhes.back(), "") << "the light does not say the printer is fine again";
        }
    }
}

// A printer that cannot answer its status (status off) confirms the label by its orderly close
// alone, and its light says it is not asked.
TEST_F(CaixaSobFalhasTest, APrinterWithoutStatusQueryIsConfirmedByItsCloseAndTheStripSaysSo) {
    simulators::SimLabelPrinter impressora;
    impressora.setFaults({simulators::SimLabelPrinter::Fault::Mute});
    ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0)) << qPrintable(impressora.error());
    janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", "tcp://" + impressora.address() + "?status=off");
    QString detalhe = "nada";
    janela.estadoDispositivo = [&](station::Dispositivo d, station::EstadoDispositivo e, const QString& texto) {
        if (d == station::Dispositivo::Impressora) detalhe = (e == station::EstadoDispositivo::Conectado ? "ok: " : "") + texto;
    };
    turno(leitura(10101, 100001, 1, "21000g"));
    EXPECT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada");
    rodarFila();
    EXPECT_EQ(detalhe, "ok: sem consulta de status");
    EXPECT_TRUE(QTest::qWaitFor([&] { return impressora.labels() == 1; }, 3000));
}

TEST_F(CaixaSobFalhasTest, ARecordInterruptedHalfWayKeepsNothingAndThePreLabelReadsAgain) {
    // The journal row, written after the box record, is refused once.
    naTabelaDeCaixas(
        "CREATE TRIGGER recusa_jornal BEFORE INSERT ON producao_automatica "
        "WHEN NEW.mensagem_erro = 'Gerado Lote Entrada' BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    const QString l = leitura(10101, 100001, 1, "21000g");
    const int caixas = caixasGravadas();
    fonte->adicionar(l);
    EXPECT_THROW(runOnWorker([&] { thread->turno(); }), std::exception);
    EXPECT_EQ(caixasGravadas(), caixas) << "a box record without its journal row";
    const Linha geral = ultimaLinha();
    EXPECT_TRUE(geral.mensagem.startsWith(station::kErro9999.texto())) << qPrintable(geral.mensagem);
    EXPECT_TRUE(geral.loteEntrada.isNull()) << "the error row names a box record that does not exist";

    naTabelaDeCaixas("DROP TRIGGER recusa_jornal");
    turno(l);
    EXPECT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada");
    EXPECT_EQ(caixasGravadas(), caixas + 1);
}

TEST_F(CaixaSobFalhasTest, ABoxWithoutABoxNumberLeavesOneRow) {
    plant.exec("update korva_pcp.linha_producao set codigo_fabrica = null where id_linha_producao = 1");
    const int antes = linhasDiario();
    turno(leitura(10101, 100001, 1, "21000g"));
    EXPECT_EQ(linhasDiario(), antes + 1);
    EXPECT_EQ(linhasCom(station::kErro9992.texto()), 1);
    EXPECT_TRUE(ultimaLinha().loteEntrada.isNull());
    EXPECT_EQ(fonte->respostas, QStringList{"400: " + station::kErro9992.texto()});
}

TEST_F(CaixaSobFalhasTest, APrinterPortThatBlocksFailsTheLabelInsteadOfHoldingTheLine) {
    // A named pipe nobody reads: opening it for writing blocks. A write after the test's reader
    // is gone must fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    const QString fifo = plant.tmp.path("impressora");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", fifo);
    Ambiente limite("ESTEIRA_LABEL_TIMEOUT_MS", "500");
    const int caixas = caixasGravadas();
    // Far below the bound of runOnWorker: the turn must not wait for the port.
    runOnWorker([&] {
        fonte->adicionar(leitura(10101, 100001, 1, "21000g"));
        thread->turno();
    }, std::chrono::seconds(20));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro9992.texto());
    EXPECT_EQ(fonte->respostas.back(), "400: " + station::kErro9992.texto());
    EXPECT_EQ(caixasGravadas(), caixas);
    // The abandoned job ends once the port lets it: read its label through to the end (serving
    // its screen steps meanwhile), so it does not outlive the test.
    const int leitor = ::open(fifo.toUtf8().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    QByteArray recebido;
    bool fim = false;
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fim && std::chrono::steady_clock::now() < ate) {
        char buf[4096];
        const ssize_t n = ::read(leitor, buf, sizeof buf);
        if (n > 0) recebido.append(buf, static_cast<int>(n));
        fim = n == 0 && !recebido.isEmpty();  // the job wrote and closed its end
        if (!fim) QTest::qWait(20);
    }
    ::close(leitor);
    EXPECT_TRUE(recebido.startsWith("^XA")) << recebido.left(40).constData();
    QTest::qWait(300);
}

TEST_F(CaixaSobFalhasTest, APrinterThatStallsHoldsNoLockThatAnotherStationNeeds) {
    std::signal(SIGPIPE, SIG_IGN);
    // The station prints to a named pipe nobody reads yet: its label waits on the printer.
    const QString fifo = plant.tmp.path("impressora-parada");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    Ambiente limite("ESTEIRA_LABEL_TIMEOUT_MS", "20000");
    Ambiente espera("ESTEIRA_BUSY_TIMEOUT_MS", "1000");
    janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", fifo);
    fonte->adicionar(leitura(10101, 100001, 1, "21000g"));
    std::atomic<bool> terminou{false};
    BoundedThread estacao([&] {
        thread->turno();
        terminou = true;
    });
    const auto ateImpressora = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log().contains("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)") &&
           std::chrono::steady_clock::now() < ateImpressora)
        QTest::qWait(10);
    ASSERT_TRUE(log().contains("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));

    // Another station of the plant, on its own session, records a box of the same order item
    // while this one's printer stalls; this window's own reads go on too.
    auto outra = plant.open();
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_NO_THROW({
        sql::Transaction tx(*outra);
        outra->execute("update korva_pcp.item_tabela_pcp set situacao = situacao");
        outra->execute("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, producao, "
                       "id_item_tabela_pcp) select 990001, '99999999999', 1, min(id_item_tabela_pcp) "
                       "from korva_pcp.item_tabela_pcp");
        tx.commit();
    }) << "the stalled label holds the plant's write lock";
    EXPECT_GE(linhasDiario(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(2));
    EXPECT_FALSE(terminou.load()) << "the box ended before its printer took the label";

    // The printer takes the label: the box is recorded.
    const int leitor = ::open(fifo.toUtf8().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!terminou.load() && std::chrono::steady_clock::now() < ate) {
        char buf[4096];
        while (::read(leitor, buf, sizeof buf) > 0) {
        }
        QTest::qWait(10);
    }
    estacao.join(std::chrono::seconds(20), "the box at the stalled printer");
    ::close(leitor);
    EXPECT_EQ(fonte->respostas, QStringList{"200: Transação OK"});
    EXPECT_EQ(linhasCom("Gerado Lote Entrada"), 1);
}

TEST_F(CaixaSobFalhasTest, ABusyDatabaseIsWaitedForWithTheSessionFreeAndTheLineGoesOn) {
    Ambiente limite("ESTEIRA_BUSY_TIMEOUT_MS", "8000");
    // Another session of the plant holds the write lock.
    auto outra = plant.open();
    outra->begin();
    fonte->adicionar(leitura(10101, 100001, 1, "21000g"));
    auto fim = iniciar();

    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool avisou = false;
    while (!avisou && std::chrono::steady_clock::now() < ate) {
        rodarFila();
        {
            std::lock_guard lock(mutex_);
            avisou = status_.contains(station::kTextoAguardandoBanco);
        }
        if (!avisou) QTest::qWait(20);
    }
    EXPECT_TRUE(avisou) << "the operator is not told why the line stands";
    // The window's own statements still run on the shared session meanwhile.
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(plant.count("select count(*) from korva_pcp.linha_producao where id_linha_producao = 1"), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(5)) << "the session is held while waiting";
    outra->rollback();

    const auto ateCaixa = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The label job's screen steps run on this thread.
    while (linhasCom("Gerado Lote Entrada") == 0 && std::chrono::steady_clock::now() < ateCaixa) QTest::qWait(20);
    thread->terminate();
    while (fim.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < ateCaixa + std::chrono::seconds(15))
        QTest::qWait(20);
    ASSERT_EQ(fim.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    thread->join();
    EXPECT_EQ(linhasCom("Gerado Lote Entrada"), 1);
    EXPECT_FALSE(erroThread.load()) << "a busy database stopped the station";
}

// A full disk or failing storage is the same error kind as a lock past its wait (the data
// layer's tests show it), so one way of not answering stands for all.
TEST_F(CaixaSobFalhasTest, ADatabaseThatDoesNotAnswerPausesTheLineAndTheBoxInFlightIsRecordedAfter) {
    Ambiente limite("ESTEIRA_BUSY_TIMEOUT_MS", "200");
    std::shared_ptr<sql::Connection> outra;
    struct Caso {
        const char* what;
        std::function<void()> quebra, conserta;
        qint64 preEtiqueta;
    } casos[] = {
        {"a lock held past the wait",
         [&] {
             outra = plant.open();
             outra->begin();
         },
         [&] {
             outra->rollback();
             outra.reset();
         },
         100001},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(mutex_);
            status_.clear();
            log_.clear();
        }
        thread = std::make_unique<station::TThreadLeitura>(janela, fonte, station::SeparacaoLote::sorteioComSemente(7));
        const int linhas = linhasDiario();
        c.quebra();
        fonte->adicionar(leitura(10101, c.preEtiqueta, 1, "21000g"));
        auto fim = iniciar();
        const auto pausou = [&] {
            std::lock_guard lock(mutex_);
            return status_.contains(station::kTextoBancoIndisponivel);
        };
        const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pausou() && std::chrono::steady_clock::now() < ate) {
            rodarFila();
            QTest::qWait(20);
        }
        ASSERT_TRUE(pausou()) << "the operator is not told the line stands for the database\n" << qPrintable(log().join(u'\n'));
        // Well past the wait's bound: the box is still in flight, the station still runs.
        QTest::qWait(700);
        rodarFila();
        EXPECT_FALSE(erroThread.load()) << "the database stopped the station";
        EXPECT_EQ(fim.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        EXPECT_EQ(linhasDiario(), linhas) << "a row was written while the database did not answer";

        c.conserta();
        const auto ateCaixa = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (linhasDiario() == linhas && std::chrono::steady_clock::now() < ateCaixa) {
            rodarFila();
            QTest::qWait(20);
        }
        thread->terminate();
        while (fim.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < ateCaixa + std::chrono::seconds(10))
            QTest::qWait(20);
        ASSERT_EQ(fim.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
        thread->join();
        rodarFila();
        EXPECT_EQ(linhasDiario(), linhas + 1) << "the box in flight did not end as one row";
        EXPECT_EQ(ultimaLinha().mensagem, "Gerado Lote Entrada");
        EXPECT_EQ(fonte->respostas.back(), "200: Transação OK");
        EXPECT_FALSE(erroThread.load());
        const QStringList linhasLog = log();
        EXPECT_EQ(linhasLog.filter("linha em pausa").size(), 1) << qPrintable(linhasLog.join('\n'));
        EXPECT_EQ(linhasLog.filter("linha retomada").size(), 1) << qPrintable(linhasLog.join('\n'));
        EXPECT_LE(linhasLog.filter("Banco de dados ocupado").size(), 1) << qPrintable(linhasLog.join('\n'));
        EXPECT_EQ(linhasLog.filter("Banco de dados liberado").size(), 0)
            << "a wait that gave up is told as a database that answered\n" << qPrintable(linhasLog.join('\n'));
    }
}

TEST_F(CaixaSobFalhasTest, AFailureIsFiledUnderItsOwnLineNotThePreviousBoxs) {
    // A good box of line 2, then a failure whose line is unknown: it goes to the window's line.
    plant.exec("update korva_pcp.pre_etiqueta set id_linha_producao = 2 where id_pre_etiqueta = 100001");
    turno(leitura(10101, 100001, 1, "21000g"));
    ASSERT_EQ(ultimaLinha().linha.toInt(), 2) << qPrintable(ultimaLinha().mensagem);
    turno(leitura(10101, 999999, 1, "21000g"));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro0004.texto());
    EXPECT_EQ(ultimaLinha().linha.toInt(), 1);
}

// On "TODAS" the window's row has no error layout: a failed box's label takes its own line's.
class CaixaNaJanelaDeTodasTest : public CaixaSobFalhasTest {
protected:
    int linhaSelecionada() const override { return 0; }
};

TEST_F(CaixaNaJanelaDeTodasTest, TheErrorLabelTakesTheLayoutOfTheBoxsLine) {
    turno(leitura(10101, 100001, 1, "0g"));
    EXPECT_EQ(ultimaLinha().mensagem, station::kErro0002.texto());
    std::lock_guard lock(mutex_);
    ASSERT_EQ(layoutsErro_.size(), 1);
    EXPECT_EQ(layoutsErro_.front(), 3);
}

}  // namespace
