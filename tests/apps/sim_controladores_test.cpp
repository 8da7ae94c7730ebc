// `esteira sim aplipack` and `esteira sim torfresma`: the conveyor controllers as real peers of
// a station, one a TCP server sending a message per box, the other a TCP client waiting for the
// station's answer to each reading.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <string>
#include <vector>

#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace {

// Runs the esteira program as a child process and plays the station against it over TCP on the
// loopback address. For aplipack the test is the client: it takes the port from the simulator's
// first printed line, connects and collects the messages. For torfresma the test is the server: it
// accepts the simulator's connection and answers the readings, because the next box waits for an
// answer or for the answer timeout. What arrives on the socket is compared with the script or the
// database rows, and several tests also check the printed lines. This constant is the general
// deadline in milliseconds; shorter waits show that nothing happens.
constexpr int kEspera = 30000;

using Linhas = std::vector<std::string>;  // printed readably when a check fails

// Lines ended by CR LF (without it) until `n` are in or the deadline passes.
Linhas linhas(QTcpSocket& s, int n, int prazoMs = kEspera) {
    Linhas out;
    // Holds bytes whose CR LF has not come yet: TCP may split a message anywhere, even between CR
    // and LF, or join several in one read.
    QByteArray pendente;
    QElapsedTimer relogio;
    relogio.start();
    while (out.size() < static_cast<size_t>(n) && relogio.elapsed() < prazoMs) {
        // Waits only when nothing is buffered, since waitForReadyRead() waits for new data and
        // would sit out its time over bytes already in. The 200 ms slices let the loop look at the
        // deadline again.
        if (!s.bytesAvailable()) s.waitForReadyRead(200);
        pendente += s.readAll();
        qsizetype i;
        // The count is checked here as well, or one read bringing several messages would return
        // more than n lines.
        while (out.size() < static_cast<size_t>(n) && (i = pendente.indexOf("\r\n")) >= 0) {
            out.push_back(pendente.left(i).toStdString());
            pendente.remove(0, i + 2);
        }
    }
    // Leftover bytes become an extra element, so a cut message or one too many fails the caller's
    // comparison. With n = 1, "A\r\nB\r\n" in a single read gives "A" and "<partial>B\r\n". They
    // are not kept for the next call: ask for as many lines as the simulator sends before it
    // waits.
    if (!pendente.isEmpty()) out.push_back("<partial>" + pendente.toStdString());
    return out;
}

void escrever(QTcpSocket& s, const QByteArray& dados) {
    // write() only queues the bytes and no event loop runs here to send them, so the loop below
    // pushes them out before the test waits for a reaction. A failed check leaves this function,
    // not the calling test.
    s.write(dados);
    while (s.bytesToWrite() > 0) ASSERT_TRUE(s.waitForBytesWritten(kEspera));
}

QString arquivo(const TempDir& pasta, const QString& nome, const QByteArray& texto) {
    const QString caminho = pasta.path(nome);
    // The destructor closes and flushes the file, so it is complete on return, before a simulator
    // opens it. Without the Text flag the line ends stay exactly as given, which the scripts
    // mixing LF and CR LF rely on.
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(caminho);
    f.write(texto);
    return caminho;
}

Linhas texto(const QStringList& l) {
    Linhas out;
    for (const QString& t : l) out.push_back(t.toStdString());
    return out;
}

int executar(const QStringList& args, QByteArray* saida = nullptr) {
    QProcess p;
    p.start(ESTEIRA_BIN_DIR "/esteira", args);
    // -1 stands for a program that did not start or did not end in time; saida is then left
    // untouched.
    if (!p.waitForFinished(kEspera)) return -1;
    if (saida) *saida = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitCode();
}

// "listening on HOST:PORT" -> PORT.
quint16 portaEscutada(const QString& linha) {
    if (!linha.startsWith("listening on ")) return 0;
    // toUInt() gives 0 for text that is no number, so 0 means failure for a malformed port as well
    // as for another first line, and callers need only check for 0.
    return static_cast<quint16>(linha.mid(linha.lastIndexOf(':') + 1).toUInt());
}

// A plant database whose line 77 holds three unused boxes (plus one used box and one of another
// line, which no controller sends), with the fields' edge values.
class PlantaControladores : public ::testing::Test {
protected:
    void SetUp() override {
        banco = pasta.path("planta.db");
        QByteArray saida;
        ASSERT_EQ(executar({"db", "init", banco}, &saida), 0) << saida.constData();
        const char* comandos[] = {
            "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto) VALUES "
            "(1, 42, 'P42', 9.75), (2, 123456, 'P123456', 21.5), (3, 7, 'P7', 99.99)",
            "INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, "
            "peso_liquido) VALUES (5001, '0005001', 77, 1, NULL), (5002, 'A1B2C3D', 77, 2, NULL), "
            "(5003, '0005003', 77, 3, NULL), (5000, '0005000', 77, 1, 9.0), (6001, '0006001', 78, 1, NULL)",
        };
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // half-filled database.
        for (const char* sql : comandos) ASSERT_EQ(executar({"db", "query", banco, sql}, &saida), 0) << saida.constData();
    }

    TempDir pasta;
    QString banco;
};

// --- Aplipack -----------------------------------------------------------------------------------

TEST(SimAplipack, SendsTheScriptToTheStationInOrderAndEndsOnSigterm) {
    TempDir pasta;
    const QString script =
        arquivo(pasta, "caixas.txt", "010100001;000001001;21.50\r\n\nNO LEIDO\n010100002;000010102001;09.75\n");
    // Port 0 lets the system pick a free one, so tests can run side by side; the port really taken
    // is known only from the first printed line.
    SimProcess sim({"aplipack", "--tcp", "127.0.0.1:0", "--script", script, "--interval", "20"});
    const quint16 porta = portaEscutada(sim.readLine());
    ASSERT_NE(porta, 0) << qPrintable(sim.errors());
    // Nothing is sent before a station connects, so nothing is lost.
    ASSERT_FALSE(sim.process.canReadLine() || sim.process.waitForReadyRead(200)) << sim.process.readAll().constData();

    QTcpSocket estacao;
    estacao.connectToHost("127.0.0.1", porta);
    ASSERT_TRUE(estacao.waitForConnected(kEspera));
    // The script's CR LF and LF lines all arrive ended by CR LF, and its empty line is skipped,
    // which leaves three messages.
    EXPECT_EQ(linhas(estacao, 3),
              (Linhas{"010100001;000001001;21.50", "NO LEIDO", "010100002;000010102001;09.75"}));
    // Only the start is compared, because the station's own port is picked by the system.
    EXPECT_TRUE(sim.readLine().startsWith("station connected from 127.0.0.1:"));
    EXPECT_EQ(sim.readLine(), "sent 010100001;000001001;21.50");
    EXPECT_EQ(sim.readLine(), "sent NO LEIDO");
    EXPECT_EQ(sim.readLine(), "sent 010100002;000010102001;09.75");
    EXPECT_EQ(sim.readLine(), "all 3 boxes sent");

    // It keeps serving after the last box, until told to stop.
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.process.processId()), SIGTERM), 0);
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.lines.last(), "stopped, messages sent: 3");
    // NormalExit shows that the simulator caught the signal and left by itself; a process killed
    // by SIGTERM would be reported as CrashExit.
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
}

// The message of each box: "01" + id_alfa, the product zero-filled to 6, "0" + pieces, the weight
// in kg zero-filled to 5; every second message a box not read.
TEST_F(PlantaControladores, AplipackBuildsEachBoxMessageFromTheLinesUnusedPreLabels) {
    SimProcess sim({"aplipack", "--tcp", "127.0.0.1:0", "--boxes-from", banco, "--line", "77", "--interval", "20",
                    "--no-read", "2"});
    const quint16 porta = portaEscutada(sim.readLine());
    ASSERT_NE(porta, 0) << qPrintable(sim.errors());
    QTcpSocket estacao;
    estacao.connectToHost("127.0.0.1", porta);
    ASSERT_TRUE(estacao.waitForConnected(kEspera));
    // Box 5001 gives "01" + "0005001", then product 42 as "000042" + "0" + "01" piece, then 9.75
    // as "09.75". An unread box is put between boxes and uses none up: three boxes make five
    // messages, and no "NO LEIDO" follows the last.
    EXPECT_EQ(linhas(estacao, 5), (Linhas{
                                      "010005001;000042001;09.75",
                                      "NO LEIDO",
                                      "01A1B2C3D;123456001;21.50",
                                      "NO LEIDO",
                                      "010005003;000007001;99.99",
                                  }));
    // Then nothing more: the used box and the other line's box are not the line's to send.
    EXPECT_EQ(linhas(estacao, 1, 300), Linhas{});
}

TEST(SimControladores, RefuseABadCommandLine) {
    // Missing, conflicting or out-of-range options. Port 0 is good for aplipack, which listens,
    // but refused for torfresma, which has to connect to a real port. The names "x" and "y" need
    // not exist, as the command line is refused first.
    const QStringList casos[] = {
        {"aplipack"},
        {"aplipack", "--tcp", "127.0.0.1:0"},
        {"aplipack", "--tcp", "127.0.0.1", "--script", "x"},
        {"aplipack", "--tcp", "127.0.0.1:0", "--script", "x", "--boxes-from", "y", "--line", "1"},
        {"aplipack", "--tcp", "127.0.0.1:0", "--boxes-from", "y"},
        {"aplipack", "--tcp", "127.0.0.1:0", "--script", "x", "--no-read", "1"},
        {"aplipack", "--tcp", "127.0.0.1:0", "--script", "x", "--interval", "0"},
        {"torfresma", "--script", "x"},
        {"torfresma", "--connect", "127.0.0.1:0", "--script", "x"},
        {"torfresma", "--connect", "127.0.0.1:9", "--boxes-from", "y"},
        {"torfresma", "--connect", "127.0.0.1:9", "--script", "x", "--answer-timeout", "0"},
        {"torfresma", "--connect", "127.0.0.1:9", "--script", "x", "--fault", "-1"},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        QProcess p;
        p.start(ESTEIRA_BIN_DIR "/esteira", QStringList{"sim"} + args);
        ASSERT_TRUE(p.waitForFinished(kEspera));
        EXPECT_EQ(p.exitCode(), 2);
        const QByteArray erro = p.readAllStandardError();
        EXPECT_TRUE(erro.startsWith("esteira: ") && erro.contains("usage:")) << erro.constData();
        // Standard output stays empty, so a script reading it never takes the usage text for
        // simulator output.
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

// --- Torfresma ----------------------------------------------------------------------------------

// Plays the station: listens where the simulator connects.
struct Estacao {
    QTcpServer servidor;
    quint16 porta = 0;

    // A free port, not listened on yet: the simulator must keep trying until it is.
    Estacao() {
        servidor.listen(QHostAddress::LocalHost, 0);
        // Read before close(), because serverPort() is 0 once the server no longer listens.
        porta = servidor.serverPort();
        servidor.close();
    }
    bool escutar() { return servidor.listen(QHostAddress::LocalHost, porta); }
    // A connection already taken in is looked for first, since the wait is for a new one. The
    // socket is a child of servidor, so it lives only as long as this Estacao and callers must not
    // delete it. Returns nullptr when nobody connects in time.
    QTcpSocket* aceitar() {
        if (!servidor.hasPendingConnections() && !servidor.waitForNewConnection(kEspera)) return nullptr;
        return servidor.nextPendingConnection();
    }
};

// The simulator must accept an answer without a terminator and print its bytes E7 and E3 as "ç"
// and "ã" in UTF-8.
const QByteArray kOk("200: Transa\xE7\xE3o OK");  // Windows-1252, no line end

TEST(SimTorfresma, SendsEachReadingAndPrintsTheStationsAnswerOrItsAbsence) {
    TempDir pasta;
    const QByteArray l1 = "0000100010000100001R1001%21500g", l2 = "0000100010000100002R1001%20000g",
                     l3 = "0000100010000100003R1001%19000g", l4 = "0000100010000100004R1001%18000g";
    const QString script = arquivo(pasta, "leituras.txt", l1 + "\n" + l2 + "\r\n\n" + l3 + "\n" + l4 + "\n");
    Estacao estacao;
    ASSERT_NE(estacao.porta, 0);
    // Started before the station listens; every 2nd reading twice, every 3rd box a fault, 4 boxes.
    SimProcess sim({"torfresma", "--connect", QString("127.0.0.1:%1").arg(estacao.porta), "--script", script,
                    "--repeat", "2", "--fault", "3", "--count", "4", "--answer-timeout", "2000"});
    ASSERT_EQ(sim.readLine(), QString("connecting to 127.0.0.1:%1").arg(estacao.porta)) << qPrintable(sim.errors());
    // The wait is expected to time out: the process must still be alive after 700 ms of having
    // nobody to connect to.
    ASSERT_FALSE(sim.process.waitForFinished(700)) << "gave up while the station was not listening";
    ASSERT_TRUE(estacao.escutar());
    QTcpSocket* s = estacao.aceitar();
    ASSERT_NE(s, nullptr) << "the simulator did not connect once the station listened";

    const QByteArray erro0004 = QString("400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)")
                                    .toLatin1();
    // Each expected line is read before its answer is written, because the simulator moves on as
    // soon as it is answered.
    EXPECT_EQ(linhas(*s, 1), Linhas{l1.toStdString()});
    escrever(*s, kOk);
    EXPECT_EQ(linhas(*s, 2), (Linhas{l2.toStdString(), l2.toStdString()}));  // the station takes it once, answers once
    escrever(*s, erro0004);
    // The fault is the third box but uses up no reading: l3 comes after it as the fourth box.
    // There l3 goes out only once, so --repeat counts readings, not boxes.
    EXPECT_EQ(linhas(*s, 1), Linhas{"ERRO1"});
    escrever(*s, "400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma");
    // Left unanswered on purpose, so that the 2000 ms of --answer-timeout run out and "no answer"
    // is printed.
    EXPECT_EQ(linhas(*s, 1), Linhas{l3.toStdString()});  // not answered

    ASSERT_TRUE(sim.finish()) << "did not end after its boxes";
    EXPECT_EQ(sim.process.exitCode(), 0);
    const QString porta = QString::number(estacao.porta);
    // The whole output is compared, order included. Five messages make four boxes, as l2 sent
    // twice counts once: l1, l2 and ERRO1 were answered, l3 was not.
    EXPECT_EQ(texto(sim.lines), texto({
                             "connecting to 127.0.0.1:" + porta,
                             "connected to 127.0.0.1:" + porta,
                             "sent " + l1,
                             "answer 200: Transação OK",
                             "sent " + l2,
                             "sent " + l2,
                             "answer 400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)",
                             "sent ERRO1",
                             "answer 400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma",
                             "sent " + l3,
                             "no answer",
                             "done: 4 boxes sent, 3 answered, 1 without answer",
                         }));
    // The fourth reading was beyond --count.
    s->waitForReadyRead(100);
    EXPECT_TRUE(s->readAll().isEmpty());
}

// With --fault 1 every box is a fault, so the script's only reading is never sent. Five boxes are
// needed to see the turn go back from ERRO4 to ERRO1.
TEST(SimTorfresma, FaultsTakeTurnsFromErro1ToErro4) {
    TempDir pasta;
    Estacao estacao;
    ASSERT_TRUE(estacao.escutar());
    SimProcess sim({"torfresma", "--connect", QString("127.0.0.1:%1").arg(estacao.porta), "--script",
                    arquivo(pasta, "leituras.txt", "0000100010000100001R1001%21500g\n"), "--fault", "1", "--count",
                    "5"});
    QTcpSocket* s = estacao.aceitar();
    ASSERT_NE(s, nullptr) << qPrintable(sim.errors());
    Linhas recebidas;
    for (int i = 0; i < 5; ++i) {
        const Linhas l = linhas(*s, 1);
        ASSERT_EQ(l.size(), 1u) << "box " << i + 1 << " did not come";
        recebidas.push_back(l.front());
        // Without an answer the simulator would hold back the next fault until its timeout.
        escrever(*s, "400: ERROR_0024");
    }
    EXPECT_EQ(recebidas, (Linhas{"ERRO1", "ERRO2", "ERRO3", "ERRO4", "ERRO1"}));
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.lines.last(), "done: 5 boxes sent, 5 answered, 0 without answer");
}

// Readings from the plant: product zero-filled to 9, pre-label id to 10, "R10", pieces, "%",
// grams, "g". The station drops the controller after the first; it comes back for the rest.
TEST_F(PlantaControladores, TorfresmaReconnectsAfterTheStationDropsItAndReadsTheLinesBoxes) {
    Estacao estacao;
    ASSERT_TRUE(estacao.escutar());
    SimProcess sim({"torfresma", "--connect", QString("127.0.0.1:%1").arg(estacao.porta), "--boxes-from", banco,
                    "--line", "77", "--answer-timeout", "2000"});
    QTcpSocket* primeira = estacao.aceitar();
    ASSERT_NE(primeira, nullptr) << qPrintable(sim.errors());
    // Product 42 gives "000000042", id 5001 gives "0000005001", then "R10" + "01" and 9.75 kg as
    // 9750 g. The id is the numeric one, so the box whose id_alfa is 'A1B2C3D' appears as 5002
    // below.
    EXPECT_EQ(linhas(*primeira, 1), Linhas{"0000000420000005001R1001%9750g"});
    // Drops the connection before answering. Box 5001 is then counted as unanswered and is not
    // sent again: the second connection starts with 5002.
    primeira->abort();

    QTcpSocket* segunda = estacao.aceitar();
    ASSERT_NE(segunda, nullptr) << "no new connection after the station dropped the first";
    EXPECT_EQ(linhas(*segunda, 1), Linhas{"0001234560000005002R1001%21500g"});
    escrever(*segunda, kOk);
    EXPECT_EQ(linhas(*segunda, 1), Linhas{"0000000070000005003R1001%99990g"});
    escrever(*segunda, kOk);

    ASSERT_TRUE(sim.finish()) << "did not end after the line's boxes";
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_EQ(sim.lines.count("answer 200: Transação OK"), 2) << qPrintable(sim.lines.join('\n'));
    // The "disconnected from" and "connecting to" lines do not contain this text, so just the two
    // successful connections are counted.
    EXPECT_EQ(sim.lines.filter("connected to 127.0.0.1:").size(), 2) << qPrintable(sim.lines.join('\n'));
    EXPECT_TRUE(sim.lines.contains(QString("disconnected from 127.0.0.1:%1").arg(estacao.porta)));
    EXPECT_EQ(sim.lines.last(), "done: 3 boxes sent, 2 answered, 1 without answer");
}

}  // namespace
