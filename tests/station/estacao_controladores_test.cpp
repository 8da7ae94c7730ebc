// The station on the demo plant's conveyor-controller lines, with the controller played by the
// test over real sockets: the Aplipack controller the station connects to, the Torfresma
// controller that connects to the station and gets each box's outcome back.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "platform/AnsiCodec.h"
#include "simulators/SimAplipack.h"
#include "station/ErroCaixa.h"
#include "station/FonteTorfresma.h"
#include "support/EstacaoEmExecucao.h"

namespace {

using EstacaoControladorTest = EstacaoEmExecucao;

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
};

TEST_F(EstacaoAplipackTest, BoxesAreRecordedFaultsJournaledRepeatsIgnoredAndTheStationReconnects) {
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
    controlador.enviar(caixaAplipack("0101503", "12.34"));
    ASSERT_TRUE(esperarLinhas(4));
    EXPECT_EQ(mensagens().value(4 - 1), "Gerado Lote Entrada");
    EXPECT_EQ(plant.one("select string_plc from korva_pcp.producao_automatica where id_producao_automatica = "
                        "(select max(id_producao_automatica) from korva_pcp.producao_automatica)")
                  .toString(),
              "0000101010000101503R1001%12340g");
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";

    // A weight that is no number ends the cycle as a general error.
    controlador.enviar(caixaAplipack("0101505", "2X.00"));
    ASSERT_TRUE(esperar([&] { return terminado(); })) << "the cycle did not end";
    ASSERT_TRUE(esperarLinhas(5));
    EXPECT_TRUE(mensagens().value(5 - 1).startsWith("ERROR_9999: Erro geral-")) << mensagens().value(5 - 1).toStdString();
    EXPECT_TRUE(erroThread);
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

    // Sent twice: taken once, answered once; the next box's answer is its own.
    c->write("0000101020000103001R1001%21500g\r\n");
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

    // A megabyte of noise without a line end is dropped; the box after it is whole.
    const QByteArray ruido(1 << 20, 'x');
    c->write(ruido);
    c->write("\r\n0000101020000999999R1001%21500g\r\n");
    EXPECT_EQ(resposta(*c), "400: " + station::kErro0004.texto());

    // A peer other than the line's controller host is refused.
    QTcpSocket estranho;
    ASSERT_TRUE(estranho.bind(QHostAddress("127.0.0.2")));
    estranho.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_TRUE(esperar([&] { return log().join('\n').contains("Conexão recusada de 127.0.0.2"); }));

    // A product code that is no number ends the cycle: the controller hears why.
    c->write("00000ABCD0000103003R1001%21500g\r\n");
    const QString r = resposta(*c);
    EXPECT_TRUE(r.startsWith("500: " + station::kErro9999.texto() + "-")) << r.toStdString();
    ASSERT_EQ(terminou.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(linhasDiario(), 7);
}

TEST_F(EstacaoTorfresmaTest, AnAnswerWithNoControllerConnectedIsLoggedAndDropped) {
    auto fonte = station::FonteTorfresma::configurar(*t, &dono, QString(), 0);
    fonte->responder(*t, station::Desfecho{station::Desfecho::Tipo::Gravada, {}});
    ASSERT_TRUE(esperar([&] { return log().join('\n').contains("Resposta não enviada"); }));
    EXPECT_TRUE(log().contains("Resposta não enviada, nenhum controlador conectado: 200: Transação OK"));
    fonte->DesconectarThread();
}

}  // namespace
