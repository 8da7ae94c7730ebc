// The whole station on the demo plant's serial line: the reader thread built as the window builds
// it, the bar-code reader and the scale on pseudo-terminals, boxes recorded with their label at
// the printer's port file, a failed box, and a stop that ends the thread. With the reader and
// scale simulators: codes that come faster than the boxes, a reader that reads labels twice, and
// a stop in the middle of a weighing.
#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <memory>
#include <mutex>

#include "simulators/SimLinePty.h"
#include "simulators/SimReader.h"
#include "simulators/SimReaderCodes.h"
#include "simulators/SimScale.h"
#include "station/ErroCaixa.h"
#include "support/EstacaoEmExecucao.h"
#include "support/PseudoTerminal.h"

namespace {

class EstacaoSerialTest : public EstacaoEmExecucao {
protected:
    void SetUp() override {
        EstacaoEmExecucao::SetUp();
        plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 1");
        // Item 11 (product 10101) is done once 15 kg are boxed.
        plant.exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = 15 where id_item_tabela_pcp = 11");

        QFile script(pasta.path("balanca.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("while :; do printf 'ST,0021500kg\\r'; sleep 0.05; done\n");
        script.close();
        com3 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM3", "EXEC:/bin/sh " + script.fileName());
        com2 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM2");
        ASSERT_TRUE(com2->ready() && com3->ready());
        iniciar();
    }
    void TearDown() override {
        EstacaoEmExecucao::TearDown();
        // The devices go before their terminals do.
        const QObjectList dispositivos = dono.children();
        qDeleteAll(dispositivos);
        com2.reset();
        com3.reset();
    }

    // The reader thread waits for its n-th bar code: a code read before that belongs to no box.
    bool esperarLeitor(int n) {
        return esperar([&] { return log().count("Inicio GetValue") >= n; });
    }
    QString ultimaMensagem() { return mensagens().value(mensagens().size() - 1); }

    std::unique_ptr<PseudoTerminal> com2, com3;
};

TEST_F(EstacaoSerialTest, BoxesFromTheReaderAndTheScaleAreRecordedLabelledAndTheFullItemClosed) {
    ASSERT_TRUE(esperarLeitor(1));
    com2->send("0000101010000100001R10010\r");
    ASSERT_TRUE(esperarLinhas(1)) << "the box was not recorded";
    EXPECT_EQ(ultimaMensagem(), "Gerado Lote Entrada");
    const sql::ResultSet caixa =
        plant.query("select le.numero_caixa, le.peso, pa.string_plc from korva_pcp.lote_entrada le "
                    "join korva_pcp.producao_automatica pa on pa.id_lote_entrada = le.id_lote_entrada");
    ASSERT_EQ(caixa.rows.size(), 1u);
    EXPECT_EQ(caixa.rows[0][2].toString(), "0000101010000100001R1001021500g");
    // 21.5 kg on the scale less the item's packaging tare.
    EXPECT_NEAR(caixa.rows[0][1].toDouble(), 20.68, 0.001);
    // The box's turn, label included, is over once the thread waits for the next bar code.
    ASSERT_TRUE(esperarLeitor(2));
    QFile etiqueta(porta);
    ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly));
    const QByteArray zpl = etiqueta.readAll();
    EXPECT_TRUE(zpl.startsWith("^XA") && zpl.trimmed().endsWith("^XZ")) << zpl.constData();
    EXPECT_TRUE(zpl.contains(caixa.rows[0][0].toString().toUtf8())) << zpl.constData();
    // 20.68 kg boxed of a 15 kg plan: the item is done.
    EXPECT_EQ(plant.one("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = 11").toString(), "C");

    // The next reading of a pre-label that does not exist fails, and the station goes on.
    com2->send("0000101010000999999R10010\r");
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(ultimaMensagem(), station::kErro0004.texto());
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

TEST_F(EstacaoSerialTest, AStopWhileWaitingForABarCodeEndsTheThreadAndClosesTheDevices) {
    thread->DesconectarThread();
    thread->terminate();
    ASSERT_EQ(terminou.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_EQ(linhasDiario(), 0);
}

// The line's reader and scale are the simulators, on COM2 and COM3; the scale keeps sending
// 21.5 kg. Each test starts the station when its reader is ready.
class EstacaoSerialSimuladaTest : public EstacaoEmExecucao {
protected:
    void SetUp() override {
        EstacaoEmExecucao::SetUp();
        leitor = std::make_unique<simulators::SimLinePty>("COM2");
        linhaBalanca = std::make_unique<simulators::SimLinePty>("COM3");
        simulators::SimScale::Settings s;
        s.format.end = "\r";
        s.rate = 20;
        balanca = std::make_unique<simulators::SimScale>(*linhaBalanca, s);
        balanca->start();
    }
    void TearDown() override {
        EstacaoEmExecucao::TearDown();
        const QObjectList dispositivos = dono.children();
        qDeleteAll(dispositivos);
        balanca.reset();
        linhaBalanca.reset();
        leitor.reset();
    }

    // The operator's stop, then the thread's end.
    bool parar() {
        thread->DesconectarThread();
        thread->terminate();
        const bool fim = esperar([&] { return terminado(); });
        thread->join();
        thread.reset();
        return fim;
    }
    // Journal rows per pre-label id (characters 10-19 of the reading).
    std::map<qint64, int> linhasPorPreEtiqueta() {
        std::map<qint64, int> n;
        for (const auto& row : plant.query("select string_plc from korva_pcp.producao_automatica").rows)
            ++n[row[0].toString().mid(9, 10).toLongLong()];
        return n;
    }
    int linhasDoLog(const QString& inicio) {
        int n = 0;
        for (const QString& l : log()) n += l.startsWith(inicio) ? 1 : 0;
        return n;
    }

    std::unique_ptr<simulators::SimLinePty> leitor, linhaBalanca;
    std::unique_ptr<simulators::SimScale> balanca;
    struct Estado {
        station::Dispositivo d;
        station::EstadoDispositivo e;
        QString detalhe;
    };
    std::vector<Estado> estados;  // what the health strip heard of the reader and the scale
};

// Codes keep coming while a box is weighed and recorded. Each one becomes a box or a journal row
// of its own; only a label read twice for the same box is dropped, with a line in the log.
TEST_F(EstacaoSerialSimuladaTest, EveryCodeReadBecomesABoxOrAJournalRow) {
    struct Caso {
        const char* what;
        qint64 primeira;  // pre-label of the first code
        int codigos;
        int intervaloMs;  // between codes; the weighing window is 300 ms
        simulators::SimReader::Faults falhas;
        int repetidas;  // codes read twice
    } casos[] = {
        {"codes faster than the boxes", 100101, 5, 150, {}, 0},
        {"codes a little slower than the weighing window", 100201, 4, 320, {}, 0},
        {"a reader that reads every label twice", 100301, 4, 250, {simulators::SimReader::Fault::Double}, 4},
    };
    plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const int linhasAntes = linhasDiario();
        const int repetidasAntes = linhasDoLog("Leitura repetida descartada: ");
        const int esperasAntes = linhasDoLog("Inicio GetValue");
        iniciar();
        ASSERT_TRUE(esperar([&] { return linhasDoLog("Inicio GetValue") > esperasAntes; }));
        simulators::SimReader::Settings r;
        r.fields.preLabel = c.primeira;
        r.count = c.codigos;
        r.faults = c.falhas;
        simulators::SimReader codigos(*leitor, r);
        codigos.startInterval(c.intervaloMs);
        ASSERT_TRUE(esperar([&] { return linhasDiario() >= linhasAntes + c.codigos; }, 30000))
            << linhasDiario() - linhasAntes << " of " << c.codigos << " codes reached the journal";
        // Once the last repeat is dropped the thread waits for the next code.
        EXPECT_TRUE(esperar([&] { return linhasDoLog("Leitura repetida descartada: ") - repetidasAntes >= c.repetidas; }));
        ASSERT_TRUE(parar());
        const std::map<qint64, int> linhas = linhasPorPreEtiqueta();
        for (qint64 id = c.primeira; id < c.primeira + c.codigos; ++id) {
            const auto it = linhas.find(id);
            EXPECT_EQ(it == linhas.end() ? 0 : it->second, 1) << "pre-label " << id;
        }
        EXPECT_EQ(linhasDiario() - linhasAntes, c.codigos);
        EXPECT_EQ(linhasDoLog("Leitura repetida descartada: ") - repetidasAntes, c.repetidas);
    }
}

// The operator stops while a box is on the scale: the box is not recorded with the weight read
// so far; its pre-label stays free to be read again.
TEST_F(EstacaoSerialSimuladaTest, AStopDuringTheWeighingRecordsNothing) {
    // A long window: the stop comes well inside it.
    plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 5000 where id_linha_producao = 1");
    const int caixasAntes = plant.count("select count(*) from korva_pcp.lote_entrada");
    iniciar();
    ASSERT_TRUE(esperar([&] { return log().contains("Inicio GetValue"); }));
    simulators::SimReader codigos(*leitor, {});
    codigos.sendLine("100401");
    ASSERT_TRUE(esperar([&] {
        std::lock_guard lock(mutex_);
        return status_.contains("Lendo Peso...");
    })) << "the weighing did not start";
    const qint64 quadros = balanca->sent();
    ASSERT_TRUE(esperar([&] { return balanca->sent() >= quadros + 3; }));
    ASSERT_TRUE(parar()) << "the stop did not end the thread";
    EXPECT_EQ(linhasDiario(), 0);
    EXPECT_EQ(plant.count("select count(*) from korva_pcp.lote_entrada"), caixasAntes);
    const QString codigo = QString::fromLatin1(simulators::simReaderLine("100401", {}));
    EXPECT_TRUE(log().contains("Pesagem interrompida pela parada, caixa não gravada: " + codigo))
        << log().join('\n').toStdString();
}

// The health strip hears of the reader once it reads and of the scale as its weighings come or
// fail to: once per change, not once per box.
TEST_F(EstacaoSerialSimuladaTest, TheReaderAndScaleLightsFollowTheirBoxes) {
    using station::Dispositivo;
    using E = station::EstadoDispositivo;
    plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 1");
    janela.estadoDispositivo = [this](Dispositivo d, E e, const QString& detalhe) {
        if (d == Dispositivo::Leitor || d == Dispositivo::Balanca) estados.push_back({d, e, detalhe});
    };
    iniciar();
    ASSERT_TRUE(esperar([&] { return log().contains("Inicio GetValue"); }));
    simulators::SimReader codigos(*leitor, {});
    const auto caixa = [&](const char* preEtiqueta, int linhas) {
        codigos.sendLine(preEtiqueta);
        return esperar([&] { return linhasDiario() >= linhas; });
    };
    ASSERT_TRUE(caixa("100501", 1));
    ASSERT_TRUE(caixa("100502", 2));
    // The scale goes quiet for a box, then sends again.
    simulators::SimScale::Settings s;
    s.format.end = "\r";
    s.rate = 20;
    balanca.reset();
    ASSERT_TRUE(caixa("100503", 3));  // ERROR_0002: no weight
    balanca = std::make_unique<simulators::SimScale>(*linhaBalanca, s);
    balanca->start();
    ASSERT_TRUE(caixa("100504", 4));
    ASSERT_TRUE(esperar([&] { return estados.size() >= 4; }));
    ASSERT_EQ(estados.size(), 4u);
    EXPECT_EQ(estados[0].d, Dispositivo::Leitor);
    EXPECT_EQ(estados[0].e, E::Conectado);
    EXPECT_EQ(estados[1].d, Dispositivo::Balanca);
    EXPECT_EQ(estados[1].e, E::Conectado);
    EXPECT_EQ(estados[2].e, E::Falhou);
    EXPECT_TRUE(estados[2].detalhe.contains("Nenhum peso")) << qPrintable(estados[2].detalhe);
    EXPECT_EQ(estados[3].e, E::Conectado);
}

}  // namespace
