// The station on the demo plant's conveyor-controller lines, with the controller played by the
// test over real sockets: the Aplipack controller the station connects to, the Torfresma
// controller that connects to the station and gets each box's outcome back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTcpServer>
#include <QTcpSocket>

#include "platform/AnsiCodec.h"
#include "simulators/SimAplipack.h"
#include "simulators/SimControllerWire.h"
#include "simulators/SimTorfresma.h"
#include "station/ErroCaixa.h"
#include "station/EntradaControlador.h"
#include "station/FonteTorfresma.h"
#include "station/Leitura.h"
#include "support/EstacaoEmExecucao.h"

namespace {

class EstacaoControladorTest : public EstacaoEmExecucao {
protected:
    // The reading the journal's newest row keeps.
    QString ultimaLeitura() {
        return plant
            .one("select string_plc from korva_pcp.producao_automatica where id_producao_automatica = "
                 "(select max(id_producao_automatica) from korva_pcp.producao_automatica)")
            .toString();
    }
    int linhasNoLog(const QString& trecho) {
        int n = 0;
        for (const QString& l : log()) n += l.contains(trecho) ? 1 : 0;
        return n;
    }
};

// A box of line 2 (pre-label 101501, product 10101) as the Aplipack controller sends it.
// A box of product 10101 with one piece; kg as the controller writes it (also a broken one).
QString caixaAplipack(const char* idAlfa, const char* kg) {
    return QStringLiteral("01") + idAlfa + ";010101001;" + kg;
}

class EstacaoAplipackTest : public EstacaoControladorTest {
protected:
    int linhaSelecionada() const override { return 2; }
    void SetUp() override {
        EstacaoControladorTest::SetUp();
        QObject::connect(&controlador, &simulators::SimAplipack::conectou, [this] { ++conexoes; });
        const quint16 porta = controlador.iniciar(QHostAddress::LocalHost, 0);
        plant.exec("update korva_pcp.linha_producao set host_automatizacao = '127.0.0.1', port_automatizacao = " +
                   QString::number(porta) + " where id_linha_producao = 2");
    }
    // Whether the station is connected to the controller, once it is there.
    bool conectada() {
        return esperar([&] { return controlador.conectado(); });
    }

    simulators::SimAplipack controlador;
    int conexoes = 0;  // the station's connections the controller took
    std::vector<station::EstadoDispositivo> estados;  // what the health strip heard of the controller
};

TEST_F(EstacaoAplipackTest, BoxesAreRecordedFaultsJournaledRepeatsIgnoredAndTheStationReconnects) {
    using E = station::EstadoDispositivo;
    janela.estadoDispositivo = [this](station::Dispositivo d, E e, const QString&) {
        if (d == station::Dispositivo::Controlador) estados.push_back(e);
    };
    iniciar();
    ASSERT_TRUE(conectada()) << "the station did not connect to the controller";

    controlador.enviar(caixaAplipack("0101501", "21.50"));
    ASSERT_TRUE(esperarLinhas(1)) << "the box was not recorded";
    EXPECT_EQ(mensagens().value(1 - 1), "Gerado Lote Entrada");
    EXPECT_EQ(plant.one("select string_plc from korva_pcp.producao_automatica").toString(),
              "0000101010000101501R1001%21500g");

    // The controller's unread box, then the same text again (taken once), then an unknown code.
    controlador.enviar("NO LEIDO");
    controlador.enviar("NO LEIDO");
    controlador.enviar(caixaAplipack("0999999", "20.00"));
    ASSERT_TRUE(esperarLinhas(3));
    EXPECT_EQ(mensagens().mid(1), (QStringList{station::kErro0023.texto(), station::kErro0004.texto()}));

    // The controller restarts: the station comes back by itself and goes on.
    controlador.reiniciar();
    ASSERT_TRUE(esperar([&] { return conexoes == 2 && controlador.conectado(); })) << "the station did not reconnect";
    // The drop and the reconnection showed as they happened (failed attempts may come between).
    ASSERT_TRUE(esperar([&] { return estados.back() == E::Conectado; }));
    ASSERT_GE(estados.size(), 3u);
    EXPECT_EQ(estados.front(), E::Conectado);
    EXPECT_EQ(estados[1], E::Reconectando);
    EXPECT_EQ(std::count(estados.begin(), estados.end(), E::Conectado), 2);
    controlador.enviar(caixaAplipack("0101503", "12.34"));
    ASSERT_TRUE(esperarLinhas(4));
    EXPECT_EQ(mensagens().value(4 - 1), "Gerado Lote Entrada");
    EXPECT_EQ(ultimaLeitura(), "0000101010000101503R1001%12340g");
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";

    // A weight that is no number fails that box, with the message in the journal; the line goes on.
    controlador.enviar(caixaAplipack("0101505", "2X.00"));
    ASSERT_TRUE(esperarLinhas(5));
    EXPECT_EQ(mensagens().value(5 - 1), station::kErro0002.texto());
    EXPECT_EQ(ultimaLeitura(), caixaAplipack("0101505", "2X.00"));
    controlador.enviar(caixaAplipack("0101507", "20.00"));
    ASSERT_TRUE(esperarLinhas(6));
    EXPECT_EQ(mensagens().value(6 - 1), "Gerado Lote Entrada");
    EXPECT_FALSE(terminado()) << "the station stopped";
    EXPECT_FALSE(erroThread);
}

// The Aplipack controller's fields go through the same rules: a damaged piece count or weight, or
// a message too long to be a reading, fails its own box; the next box is recorded.
TEST_F(EstacaoAplipackTest, ADamagedFieldOrAnOverlongMessageFailsOnlyItsBox) {
    iniciar();
    ASSERT_TRUE(conectada());
    const QString longa = caixaAplipack("0101513", "21.50") + QString(300, '0');
    const struct {
        const char* campo;
        QString mensagem;
        station::ErroCaixa erro;
    } casos[] = {
        {"pieces x1", caixaAplipack("0101511", "21.50").replace(16, 3, "0x1"), station::kErro0010},
        {"pieces 1.", caixaAplipack("0101511", "21.50").replace(16, 3, "01."), station::kErro0010},
        {"weight with a sign", caixaAplipack("0101511", "+1.50"), station::kErro0002},
        {"weight with an exponent", caixaAplipack("0101511", "2.1e1"), station::kErro0002},
        {"a message too long", longa, station::kErro0019.com(station::Leitura::cortada(longa))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        const int linhas = linhasDiario();
        controlador.enviar(caso.mensagem);
        ASSERT_TRUE(esperarLinhas(linhas + 1));
        EXPECT_EQ(mensagens().last(), caso.erro.texto());
        EXPECT_FALSE(terminado()) << "the station stopped";
    }
    const int linhas = linhasDiario();
    controlador.enviar(caixaAplipack("0101511", "21.50"));
    ASSERT_TRUE(esperarLinhas(linhas + 1));
    EXPECT_EQ(mensagens().last(), "Gerado Lote Entrada");
    EXPECT_FALSE(erroThread);
}

class EstacaoTorfresmaTest : public EstacaoControladorTest {
protected:
    int linhaSelecionada() const override { return 3; }
    void SetUp() override {
        EstacaoControladorTest::SetUp();
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
        porta = livre.serverPort();
        livre.close();
        plant.exec("update korva_pcp.linha_producao set host_automatizacao = '127.0.0.1', port_automatizacao = " +
                   QString::number(porta) + " where id_linha_producao = 3");
    }
    // Connects a controller and waits until the station has it.
    std::unique_ptr<QTcpSocket> conectar() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, porta);
        EXPECT_TRUE(esperar([&] { return log().join('\n').contains("Controlador conectado"); }));
        return s;
    }
    // The next answer the station sends, as the controller reads it (Windows-1252).
    static QString resposta(QTcpSocket& s) {
        if (!esperar([&] { return s.bytesAvailable() > 0; })) return QStringLiteral("<no answer>");
        esperar([&] { return false; }, 30);
        return platform::fromAnsi(s.readAll());
    }

    quint16 porta = 0;
};

TEST_F(EstacaoTorfresmaTest, EachBoxIsAnsweredWithItsOutcome) {
    iniciar();
    auto c = conectar();
    c->write("0000101020000103001R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "200: Transação OK");
    EXPECT_EQ(mensagens().value(1 - 1), "Gerado Lote Entrada");

    // Sent twice: taken once, its answer given again; the next box's answer is its own.
    c->write("0000101020000103001R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "200: Transação OK");
    c->write("ERRO2\r\n");
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0025.texto());
    EXPECT_EQ(mensagens(), (QStringList{"Gerado Lote Entrada", station::kErro0025.texto()}));
    // The controller's other faults.
    const std::pair<const char*, QString> falhas[] = {
        {"ERRO1", station::kErro0024.texto()}, {"ERRO3", station::kErro0026.texto()}, {"ERRO4", station::kErro0027.texto()}};
    for (const auto& [texto, erro] : falhas) {
        c->write(QByteArray(texto) + "\r\n");
        EXPECT_EQ(resposta(*c), "400: " + erro) << texto;
    }

    // A megabyte of noise in one line is no reading: that box fails, cut to what the journal
    // keeps; the box after it is whole.
    const QByteArray ruido(1 << 20, 'x');
    c->write(ruido);
    c->write("\r\n");
    const QString cortada(station::Leitura::kTamanhoMaximo, 'x');
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0019.com(cortada).texto());
    EXPECT_EQ(ultimaLeitura(), cortada);
    c->write("0000101020000999999R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0004.texto());

    // A peer other than the line's controller host is refused.
    QTcpSocket estranho;
    ASSERT_TRUE(estranho.bind(QHostAddress("127.0.0.2")));
    estranho.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_TRUE(esperar([&] { return log().join('\n').contains("Conexão recusada de 127.0.0.2"); }));

    // A product code that is no number fails that box; the next one is recorded.
    c->write("00000ABCD0000103003R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0001.texto());
    EXPECT_EQ(ultimaLeitura(), "00000ABCD0000103003R1001%21500g");
    c->write("0000101020000103003R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "200: Transação OK");
    EXPECT_EQ(linhasDiario(), 9);
    EXPECT_FALSE(terminado()) << "the station stopped";
}

// A damaged field fails its own box with that field's error and the line goes on; a line too
// long to be a reading, longer than the socket reads at once, is a failed box too.
TEST_F(EstacaoTorfresmaTest, ADamagedOrOverlongReadingFailsItsBoxAndTheNextIsRecorded) {
    iniciar();
    auto c = conectar();
    const QString boa = QStringLiteral("0000101020000103001R1001%21500g");
    const QString longa = boa + QString(70 * 1024, '0') + "g";
    const struct {
        const char* campo;
        QString leitura;
        station::ErroCaixa erro;
    } casos[] = {
        {"pieces 0%", QString(boa).replace(22, 2, "0%"), station::kErro0010},
        {"pieces x1", QString(boa).replace(22, 2, "x1"), station::kErro0010},
        {"pieces +1", QString(boa).replace(22, 2, "+1"), station::kErro0010},
        {"pieces 1.", QString(boa).replace(22, 2, "1."), station::kErro0010},
        {"weight without its g", boa.chopped(1), station::kErro0002},
        {"pre-label with a sign", QString(boa).replace(9, 1, "+"), station::kErro0001},
        {"a line over 64 KB", longa, station::kErro0019.com(station::Leitura::cortada(longa))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        const int linhas = linhasDiario();
        c->write(platform::toAnsi(caso.leitura) + "\r\n");
        EXPECT_EQ(resposta(*c), "400: " + caso.erro.texto());
        EXPECT_EQ(linhasDiario(), linhas + 1);
        EXPECT_EQ(mensagens().last(), caso.erro.texto());
        EXPECT_EQ(ultimaLeitura(), station::Leitura::cortada(caso.leitura));
        EXPECT_FALSE(terminado()) << "the station stopped";
    }
    EXPECT_GT(linhasNoLog("Mensagem longa demais do controlador (" + QString::number(boa.size() + 70 * 1024 + 1)), 0)
        << log().join('\n').toStdString();
    c->write(platform::toAnsi(boa) + "\r\n");
    EXPECT_EQ(resposta(*c), "200: Transação OK");
    EXPECT_EQ(mensagens().last(), "Gerado Lote Entrada");
    EXPECT_FALSE(erroThread);
}

// A controller that lost an answer sends the reading again, often on a new connection: the box
// is not taken twice, and the controller hears its outcome again.
TEST_F(EstacaoTorfresmaTest, AReadingSentAgainGetsItsAnswerAgainAndIsRecordedOnce) {
    iniciar();
    const QString boa = QStringLiteral("0000101020000103001R1001%21500g");
    const QString semPreEtiqueta = QStringLiteral("0000101020000999999R1001%21500g");
    const struct {
        QString leitura;
        QString resposta;
    } casos[] = {{boa, "200: Transação OK"}, {semPreEtiqueta, "400: " + station::kErro0004.texto()}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta.toStdString());
        auto c = conectar();
        c->write(platform::toAnsi(caso.leitura) + "\r\n");
        ASSERT_EQ(resposta(*c), caso.resposta);
        // The answer is lost with the connection; the controller comes back and sends it again.
        c->abort();
        c = conectar();
        c->write(platform::toAnsi(caso.leitura) + "\r\n");
        EXPECT_EQ(resposta(*c), caso.resposta);
        // And once more on the same connection.
        c->write(platform::toAnsi(caso.leitura) + "\r\n");
        EXPECT_EQ(resposta(*c), caso.resposta);
        EXPECT_EQ(plant.count("select count(*) from korva_pcp.producao_automatica where string_plc = :s",
                              {{"s", caso.leitura}}),
                  1);
    }
    // A repeat gets the answer of its own box only: a reading after another is taken again.
    auto c = conectar();
    c->write(platform::toAnsi(boa) + "\r\n");
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0005.texto());
    EXPECT_FALSE(terminado());
}

// The controller's fault clears the last text taken: the same fault twice is two failed boxes,
// and the good box after them is answered as a good box.
TEST_F(EstacaoTorfresmaTest, TheSameFaultTwiceIsTwoBoxesAndTheNextGoodBoxIs200) {
    iniciar();
    auto c = conectar();
    for (int i = 0; i < 2; ++i) {
        c->write("ERRO1\r\n");
        EXPECT_EQ(resposta(*c), "400: " + station::kErro0024.texto()) << i;
    }
    c->write("0000101020000103001R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "200: Transação OK");
    EXPECT_EQ(mensagens(),
              (QStringList{station::kErro0024.texto(), station::kErro0024.texto(), "Gerado Lote Entrada"}));
}

TEST_F(EstacaoTorfresmaTest, AnAnswerWithNoControllerConnectedIsLoggedAndDropped) {
    auto fonte = station::FonteTorfresma::configurar(*t, &dono, QString(), 0);
    fonte->responder(*t, station::Desfecho{station::Desfecho::Tipo::Gravada, {}});
    ASSERT_TRUE(esperar([&] { return log().join('\n').contains("Resposta não enviada"); }));
    EXPECT_TRUE(log().contains("Resposta não enviada, nenhum controlador conectado: 200: Transação OK"));
    fonte->DesconectarThread();
}

}  // namespace

namespace {

using simulators::SimAplipack;
using simulators::SimTorfresma;

// What a controller fault leaves: the box's journal message (empty: no row) and a log line.
struct CasoFalha {
    const char* nome;
    int falha;  // the simulator's Fault, as int to share the table's shape
    QString mensagem;
    const char* noLog;
};

// A Torfresma controller played by the simulator, with the answers it got.
struct Torfresma {
    explicit Torfresma(SimTorfresma::Faults f = {}) {
        sim.setFaults(f);
        QObject::connect(&sim, &SimTorfresma::resposta, &sim, [this](const QString& r) { respostas << r; });
        QObject::connect(&sim, &SimTorfresma::conectou, &sim, [this] { ++conexoes; });
    }
    SimTorfresma sim;
    QStringList respostas;
    int conexoes = 0;
};

class TorfresmaSimuladoTest : public EstacaoTorfresmaTest {
protected:
    // Connects the controller and waits until the station has taken it.
    bool conectar(Torfresma& c) {
        const int antes = linhasNoLog("Controlador conectado");
        c.sim.conectar(QStringLiteral("127.0.0.1"), porta);
        return esperar([&] { return c.sim.conectado() && linhasNoLog("Controlador conectado") > antes; });
    }
    bool responde(Torfresma& c, const QString& leitura, const QString& esperada) {
        const int antes = c.respostas.size();
        c.sim.enviar(leitura);
        if (!esperar([&] { return c.respostas.size() > antes; })) return false;
        EXPECT_EQ(c.respostas.last(), esperada) << leitura.toStdString();
        return c.respostas.last() == esperada;
    }
};

const QString kOk = QStringLiteral("200: Transação OK");

// Each box: product 10102, a pre-label of line 3 (odd offsets belong to product 10102).
QString caixaTorfresma(int n) { return SimTorfresma::leitura(10102, 103001 + 2 * n, 1, 21.5); }

TEST_F(TorfresmaSimuladoTest, AMalformedOrBrokenReadingFailsOnlyItsBox) {
    iniciar();
    const CasoFalha casos[] = {
        // The pause inside the line is longer than the quiet gap: only the line end ends it.
        {"split", static_cast<int>(SimTorfresma::Fault::Split), "Gerado Lote Entrada", nullptr},
        {"garbage", static_cast<int>(SimTorfresma::Fault::Garbage), station::kErro0001.texto(), "Leitura inválida: "},
        {"drop", static_cast<int>(SimTorfresma::Fault::DropMidBox), QString(), "Mensagem incompleta descartada: "},
        // The first damaged reading carries pieces "0%".
        {"damaged-field", static_cast<int>(SimTorfresma::Fault::DamagedField), station::kErro0010.texto(), nullptr},
    };
    int caixa = 10;
    for (const CasoFalha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Torfresma c;
        c.sim.setSplitPauseMs(2 * station::EntradaControlador::kSilencioMs);
        ASSERT_TRUE(conectar(c));
        ASSERT_TRUE(responde(c, caixaTorfresma(caixa++), kOk)) << "a sound box first";

        const int linhas = linhasDiario();
        const QString leitura = caixaTorfresma(caixa++);
        c.sim.setFaults({static_cast<SimTorfresma::Fault>(caso.falha)});
        c.sim.enviar(leitura);
        if (caso.mensagem.isEmpty()) {
            ASSERT_TRUE(esperar([&] { return linhasNoLog(caso.noLog) > 0 && c.conexoes == 2 && c.sim.conectado(); }))
                << "the half reading was not dropped with its connection";
            EXPECT_EQ(linhasDiario(), linhas);
            EXPECT_TRUE(c.respostas.isEmpty() || c.respostas.last() == kOk);
        } else {
            ASSERT_TRUE(esperarLinhas(linhas + 1));
            EXPECT_EQ(mensagens().last(), caso.mensagem);
            const QString resposta = caso.mensagem == "Gerado Lote Entrada" ? kOk : "400: " + caso.mensagem;
            ASSERT_TRUE(esperar([&] { return c.respostas.size() == 2; })) << "no answer";
            EXPECT_EQ(c.respostas.last(), resposta);
            const QString enviada =
                caso.falha == static_cast<int>(SimTorfresma::Fault::DamagedField)
                    ? SimTorfresma::danificada(leitura, 0)
                    : platform::fromAnsi(caso.falha == static_cast<int>(SimTorfresma::Fault::Garbage)
                                             ? simulators::SimControllerWire::garbled(platform::toAnsi(leitura))
                                             : platform::toAnsi(leitura));
            EXPECT_EQ(ultimaLeitura(), enviada);
            if (caso.noLog) {
                EXPECT_GT(linhasNoLog(caso.noLog), 0);
            }
        }

        // The line goes on.
        c.sim.setFaults({});
        ASSERT_TRUE(responde(c, caixaTorfresma(caixa++), kOk)) << "the next box";
        ASSERT_FALSE(terminado()) << "the station stopped";
        c.sim.fechar();
    }
    EXPECT_FALSE(erroThread);
}

TEST_F(TorfresmaSimuladoTest, EachAnswerGoesToTheConnectionTheReadingCameOn) {
    iniciar();
    // Peers that connect first and never send, more of them than the station keeps.
    const int silenciosos = station::FonteTorfresma::kMaxConexoes + 4;
    std::vector<std::unique_ptr<Torfresma>> calados;
    for (int i = 0; i < silenciosos; ++i) {
        calados.push_back(std::make_unique<Torfresma>(SimTorfresma::Faults{SimTorfresma::Fault::Silent}));
        ASSERT_TRUE(conectar(*calados.back())) << i;
    }
    Torfresma controlador;
    ASSERT_TRUE(conectar(controlador));
    ASSERT_TRUE(responde(controlador, caixaTorfresma(0), kOk));
    ASSERT_TRUE(responde(controlador, "ERRO1", "400: " + station::kErro0024.texto()));
    for (const auto& c : calados) EXPECT_TRUE(c->respostas.isEmpty()) << c->respostas.join('|').toStdString();
    EXPECT_GE(linhasNoLog("Conexão do controlador encerrada (limite de conexões)"), silenciosos + 1 -
                                                                                     station::FonteTorfresma::kMaxConexoes);

    // A box whose controller left before its answer: the answer is dropped, not handed to the
    // connection that comes next.
    const int antes = linhasDiario();
    controlador.sim.enviar(caixaTorfresma(1));
    controlador.sim.fechar();
    ASSERT_TRUE(esperarLinhas(antes + 1));
    Torfresma novo;
    ASSERT_TRUE(conectar(novo));
    ASSERT_TRUE(responde(novo, caixaTorfresma(2), kOk));
    EXPECT_EQ(novo.respostas, QStringList{kOk});
    EXPECT_FALSE(terminado());
}

TEST_F(TorfresmaSimuladoTest, ABurstOfReadingsIsTakenWhole) {
    iniciar();
    Torfresma c;
    ASSERT_TRUE(conectar(c));
    // More than the reader thread's queue holds, in one go; pre-labels that do not exist, so each
    // box is a quick failure.
    constexpr int kCaixas = 1200;
    for (int i = 0; i < kCaixas; ++i) c.sim.enviar(SimTorfresma::leitura(10102, 900001 + i, 1, 21.5));
    ASSERT_TRUE(esperar([&] { return linhasDiario() >= kCaixas; }, 120000))
        << linhasDiario() << " of " << kCaixas << " boxes";
    EXPECT_EQ(plant.count("select count(distinct string_plc) from korva_pcp.producao_automatica"), kCaixas);
    EXPECT_EQ(ultimaLeitura(), SimTorfresma::leitura(10102, 900001 + kCaixas - 1, 1, 21.5));
    EXPECT_FALSE(terminado());
}

TEST_F(EstacaoAplipackTest, AMalformedOrBrokenMessageFailsOnlyItsBox) {
    iniciar();
    ASSERT_TRUE(conectada());
    const CasoFalha casos[] = {
        {"split", static_cast<int>(SimAplipack::Fault::Split), "Gerado Lote Entrada", nullptr},
        {"garbage", static_cast<int>(SimAplipack::Fault::Garbage), station::kErro0002.texto(), "Peso inválido"},
        // Half a message, then the controller cuts the connection: the half goes with it.
        {"drop", static_cast<int>(SimAplipack::Fault::DropMidBox), QString(), "Mensagem incompleta descartada: "},
        // The first damaged message carries pieces "0%".
        {"damaged-field", static_cast<int>(SimAplipack::Fault::DamagedField), station::kErro0010.texto(), nullptr},
    };
    controlador.setSplitPauseMs(2 * station::EntradaControlador::kSilencioMs);
    int caixa = 0;
    // Line 2's pre-labels of product 10101 (even offsets).
    const auto proxima = [&] { return QStringLiteral("%1").arg(101511 + 2 * caixa++, 7, 10, QChar('0')); };
    // A sound box first: a controller that ends its lines is not cut by a pause inside one.
    controlador.enviar(caixaAplipack(proxima().toLatin1().constData(), "20.00"));
    ASSERT_TRUE(esperarLinhas(1));
    for (const CasoFalha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int linhas = linhasDiario();
        const QString mensagem = caixaAplipack(proxima().toLatin1().constData(), "21.50");
        controlador.setFaults({static_cast<SimAplipack::Fault>(caso.falha)});
        const int conexoesAntes = conexoes;
        controlador.enviar(mensagem);
        if (caso.mensagem.isEmpty()) {
            ASSERT_TRUE(esperar([&] {
                return linhasNoLog(caso.noLog) > 0 && conexoes > conexoesAntes && controlador.conectado();
            })) << "the half message was not dropped with its connection";
            EXPECT_EQ(linhasDiario(), linhas);
        } else {
            ASSERT_TRUE(esperarLinhas(linhas + 1));
            EXPECT_EQ(mensagens().last(), caso.mensagem);
            if (caso.noLog) {
                EXPECT_EQ(ultimaLeitura(),
                          platform::fromAnsi(simulators::SimControllerWire::garbled(platform::toAnsi(mensagem))));
                EXPECT_GT(linhasNoLog(caso.noLog), 0);
            }
        }

        controlador.setFaults({});
        const int depois = linhasDiario();
        controlador.enviar(caixaAplipack(proxima().toLatin1().constData(), "20.00"));
        ASSERT_TRUE(esperarLinhas(depois + 1)) << "the next box";
        EXPECT_EQ(mensagens().last(), "Gerado Lote Entrada");
        ASSERT_FALSE(terminado()) << "the station stopped";
    }
    EXPECT_FALSE(erroThread);
}

}  // namespace
