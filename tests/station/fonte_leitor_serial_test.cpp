// The serial station's source on the demo plant, with the bar-code reader and the scale on
// pseudo-terminals: the set-up opens both from the station's parameters, a reader code is taken
// once, and the weighing window gives the reading its weight in grams, or no weight; a window
// starts clean and a stop ends it without a weight.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "simulators/SimLinePty.h"
#include "simulators/SimLineTcp.h"
#include "simulators/SimScale.h"
#include "station/ErroCaixa.h"
#include "station/FonteLeitorSerial.h"
#include "station/Leitura.h"
#include "support/AmbienteSerial.h"
#include "support/EstacaoFixture.h"
#include "support/PseudoTerminal.h"
#include "support/WorkerLoop.h"

namespace {

const QString kCodigo = QStringLiteral("0000101010000100001R10010");

class FonteLeitorSerialTest : public EstacaoFixture {
protected:
    void SetUp() override {
        ambiente_.emplace(pasta);
        platform::clearRecordedMessages();
        EstacaoFixture::SetUp();
        // A short weighing window keeps the test quick; the window's length is the line's.
        plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 400 where id_linha_producao = 1");
    }
    void TearDown() override {
        fonte.reset();
        dono.reset();
        ambiente_.reset();
    }

    // The scale on COM3: frames of the demo model every 50 ms, or nothing.
    void balanca(const QByteArray& quadro) {
        QFile script(pasta.path("balanca.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("while :; do printf '" + quadro + "\\r'; sleep 0.05; done\n");
        script.close();
        com3 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM3",
                                                quadro.isEmpty() ? QString() : "EXEC:/bin/sh " + script.fileName());
        ASSERT_TRUE(com3->ready());
    }
    void configurar() {
        com2 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM2");
        ASSERT_TRUE(com2->ready());
        dono = std::make_unique<QObject>();
        fonte = station::FonteLeitorSerial::configurar(*t, dono.get());
    }
    // The reader sends a code; GetValue takes it on a worker while this thread serves the devices.
    // aoPesar runs on this thread when the weighing starts.
    station::Leitura ler(const QByteArray& codigo, std::function<void()> aoPesar = {}, std::stop_token parar = {}) {
        com2->send(codigo + "\r");
        station::Leitura leitura;
        runOnWorker([&] {
            leitura = fonte->GetValue(*t, parar, [&] {
                ++sincronizados;
                if (aoPesar) platform::queue(aoPesar);
            });
        });
        return leitura;
    }

    // The scale simulator's line: the demo workstation's serial scale on COM3, or the networked
    // workstation's scale on a TCP port of its own.
    std::unique_ptr<simulators::SimLineLink> linhaBalanca(bool rede) {
        if (!rede) {
            qputenv("ClientName", "ESTEIRA-DEMO");
            return std::make_unique<simulators::SimLinePty>("COM3");
        }
        qputenv("ClientName", "ESTEIRA-DEMO-REDE");
        auto linha = std::make_unique<simulators::SimLineTcp>(QHostAddress::LocalHost, 0);
        plant.exec("update korva_pcp.parametro_balanca_item set ip_porta = :p where id_parametro_balanca_item = 2",
                   {{"p", linha->port()}});
        return linha;
    }
    // Frames of the demo scales: CR-ended on the serial line, STX-started on TCP.
    static simulators::SimScale::Settings quadros(bool rede, double kg) {
        simulators::SimScale::Settings s;
        if (rede)
            s.format.start = "\x02";
        else
            s.format.end = "\r";
        s.steps = {{kg, 1, true}};
        s.rate = 20;
        return s;
    }

    TempDir pasta;
    std::unique_ptr<QObject> dono;  // the window: the devices are its children
    std::unique_ptr<PseudoTerminal> com2, com3;
    std::unique_ptr<station::FonteLeitorSerial> fonte;
    int sincronizados = 0;

private:
    std::optional<AmbienteSerial> ambiente_;
};

TEST_F(FonteLeitorSerialTest, TheSetUpOpensTheReaderAndTheDefaultScaleOfTheStation) {
    balanca("ST,0021500kg");
    configurar();
    ASSERT_TRUE(fonte->ComPortLeitor()->connected());
    ASSERT_NE(fonte->ComPortBalanca(), nullptr);
    EXPECT_TRUE(fonte->ComPortBalanca()->connected());
    EXPECT_EQ(fonte->ComPortBalanca()->port(), "COM3");
    EXPECT_EQ(fonte->quantidadeBalancas(), 1);
    // The demo scale's frames end with CR and have no start character.
    EXPECT_EQ(fonte->DataPacketBalanca()->stopString(), "\r");
    EXPECT_TRUE(fonte->DataPacketBalanca()->startString().isEmpty());
}

TEST_F(FonteLeitorSerialTest, AStationWithoutScalesIsRefusedWithTheOperatorTold) {
    plant.exec("delete from korva_pcp.parametro_balanca_item");
    com2 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM2");
    QObject janelaSemBalanca;
    EXPECT_THROW(station::FonteLeitorSerial::configurar(*t, &janelaSemBalanca), platform::SilentAbort);
    ASSERT_EQ(platform::recordedMessages().size(), 1u);
    EXPECT_EQ(platform::recordedMessages().front().text,
              QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

TEST_F(FonteLeitorSerialTest, ReaderCodeAndWeighingGiveTheReadingOrTheBoxError) {
    struct Caso {
        const char* what;
        QByteArray quadro;  // what the scale keeps sending; empty: a silent scale
        QByteArray codigo;
        QString leitura;
        station::ErroCaixa erro;
        bool pesou;
    } casos[] = {
        {"a good box", "ST,0021500kg", kCodigo.toLatin1(), kCodigo + "21500g", {}, true},
        {"a code one character short", "ST,0021500kg", kCodigo.left(24).toLatin1(), station::kLeituraZerada,
         station::kErro0019.com(kCodigo.left(24)), false},
        {"a pre-label that does not exist", "ST,0021500kg", "0000101010000999999R10010", "0000101010000999999R10010",
         station::kErro0004, false},
        {"a pre-label with letters", "ST,0021500kg", "0000101010000X00001R10010", "0000101010000X00001R10010",
         station::kErro0001, false},
        {"a silent scale", "", kCodigo.toLatin1(), kCodigo, station::kErro0002, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        balanca(c.quadro);
        configurar();
        sincronizados = 0;
        const station::Leitura leitura = ler(c.codigo);
        EXPECT_EQ(leitura.texto, c.leitura);
        EXPECT_EQ(leitura.erro.texto(), c.erro.texto());
        // The window is told "reading weight" only when a weighing starts.
        EXPECT_EQ(sincronizados, c.pesou ? 1 : 0);
        fonte.reset();
        dono.reset();
        com2.reset();
        com3.reset();
    }
}

// A code far longer than the reader's splitter holds (and than a pty passes at once) is still a
// box read wrong: ERROR_0019 with its start, cut to what the journal keeps, and a log line.
TEST_F(FonteLeitorSerialTest, AReaderCodeTooLongIsAFailedBoxAndALogLine) {
    balanca("ST,0021500kg");
    configurar();
    const QByteArray codigo = kCodigo.toLatin1() + QByteArray(5000 - kCodigo.size(), '7');
    const station::Leitura leitura = ler(codigo);
    EXPECT_EQ(leitura.texto, station::kLeituraZerada);
    EXPECT_EQ(leitura.erro, station::kErro0019.com(QString::fromLatin1(codigo.left(station::Leitura::kTamanhoMaximo))));
    EXPECT_EQ(sincronizados, 0) << "no weighing for a code read wrong";
    bool registrado = false;
    for (const QString& l : log()) registrado |= l.startsWith("Leitura longa demais do leitor (5000 caracteres): ");
    EXPECT_TRUE(registrado) << log().join('\n').toStdString();
    // The next code is whole.
    EXPECT_EQ(ler(kCodigo.toLatin1()).texto, kCodigo + "21500g");
}

// The demo's networked station: its scale sends STX-started frames over TCP in chunks that split
// frames anywhere; every whole frame is decoded once, never the previous result again.
TEST_F(FonteLeitorSerialTest, ANetworkScalesChunksAreAssembledIntoTheBoxWeight) {
    qputenv("ClientName", "ESTEIRA-DEMO-REDE");
    QTcpServer balancaRede;
    ASSERT_TRUE(balancaRede.listen(QHostAddress::LocalHost, 0));
    plant.exec("update korva_pcp.parametro_balanca_item set ip_porta = :p where id_parametro_balanca_item = 2",
               {{"p", balancaRede.serverPort()}});
    QTcpSocket* conectada = nullptr;
    QObject::connect(&balancaRede, &QTcpServer::newConnection, [&] { conectada = balancaRede.nextPendingConnection(); });
    // Seven bytes at a time, so the pieces rarely line up with a frame's 13.
    const QByteArray fluxo = QByteArray("\x02ST,0021500kg").repeated(7);
    int enviado = 0;
    QTimer envio;
    QObject::connect(&envio, &QTimer::timeout, [&] {
        if (!conectada) return;
        conectada->write(fluxo.mid(enviado % fluxo.size(), 7));
        enviado += 7;
    });
    envio.start(30);
    configurar();
    ASSERT_NE(fonte->ssClientBalanca(), nullptr);
    EXPECT_EQ(fonte->parametroPeriferico().balancaComunicacao, "I");
    const station::Leitura leitura = ler(kCodigo.toLatin1());
    EXPECT_EQ(leitura.texto, kCodigo + "21500g");
    EXPECT_TRUE(leitura.erro.vazio()) << leitura.erro.texto().toStdString();
}

TEST_F(FonteLeitorSerialTest, AWeightFromBeforeTheWindowIsNoWeightForTheBox) {
    balanca("");
    configurar();
    // A frame left from the previous box: the window starts without it.
    correio.vRetornoComPortBalanca.set("ST,0021500kg");
    EXPECT_EQ(ler(kCodigo.toLatin1()).erro, station::kErro0002);
}

// A network scale's line dropped in the middle of the last frame of a box; the next box's
// window gets one whole frame. That frame is the box's weight: the piece of the earlier frame is
// no part of it.
TEST_F(FonteLeitorSerialTest, APieceOfTheLastBoxsFrameIsNoPartOfTheNextBoxsWeight) {
    const std::unique_ptr<simulators::SimLineLink> linha = linhaBalanca(true);
    configurar();
    simulators::SimScale::Settings cortada = quadros(true, 21.5);
    cortada.count = 3;
    cortada.faults = {simulators::SimScale::Fault::Cut};
    simulators::SimScale primeira(*linha, cortada);
    EXPECT_EQ(ler(kCodigo.toLatin1(), [&] { primeira.start(); }).texto, kCodigo + "21500g");
    ASSERT_FALSE(fonte->balanca().StringSerial().isEmpty()) << "the cut frame did not arrive within the window";

    simulators::SimScale::Settings umQuadro = quadros(true, 30.0);
    umQuadro.count = 1;
    simulators::SimScale segunda(*linha, umQuadro);
    const QString codigo = QStringLiteral("0000101010000100002R10010");
    const station::Leitura leitura = ler(codigo.toLatin1(), [&] { segunda.start(); });
    EXPECT_EQ(leitura.texto, codigo + "30000g");
    EXPECT_TRUE(leitura.erro.vazio()) << leitura.erro.texto().toStdString();
}

// The stop comes while the scale is sending the box's weight: the box was not weighed whole, so
// there is no reading (and no fault) for it, only a line in the log.
TEST_F(FonteLeitorSerialTest, AStopDuringTheWeighingGivesNoReading) {
    // A long window: the stop, not the window's end, must end the weighing.
    plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 5000 where id_linha_producao = 1");
    for (const bool rede : {false, true}) {
        SCOPED_TRACE(rede ? "network scale" : "serial scale");
        const std::unique_ptr<simulators::SimLineLink> linha = linhaBalanca(rede);
        configurar();
        simulators::SimScale balanca(*linha, quadros(rede, 21.5));
        std::stop_source parada;
        QTimer vigia;  // stops once a few frames went into the window
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (balanca.sent() >= 3) parada.request_stop();
        });
        const station::Leitura leitura = ler(
            kCodigo.toLatin1(),
            [&] {
                balanca.start();
                vigia.start(10);
            },
            parada.get_token());
        EXPECT_GE(balanca.sent(), 3);
        EXPECT_TRUE(leitura.vazia()) << leitura.texto.toStdString();
        EXPECT_TRUE(leitura.erro.vazio()) << leitura.erro.texto().toStdString();
        EXPECT_TRUE(log().contains("Pesagem interrompida pela parada, caixa não gravada: " + kCodigo))
            << log().join('\n').toStdString();
        fonte.reset();
        dono.reset();
        com2.reset();
    }
}

}  // namespace
