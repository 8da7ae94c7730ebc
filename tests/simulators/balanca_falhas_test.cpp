// The scale's fault modes as a network scale's client reads them: the frames a real socket gets
// from the simulator on a TCP port.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTest>

#include "simulators/SimLineTcp.h"
#include "simulators/SimScale.h"

namespace {

using simulators::SimDamage;
using simulators::SimScale;

constexpr int kLimiteMs = 3000;
// Ten frames at the test's rate.
constexpr int kJanelaMs = 400;

struct Caso {
    const char* nome;
    SimScale::Faults falhas;
    int boas;      // good frames in what arrived: -1 all of it, 0 none
    bool alguma;   // whether anything arrives
};

TEST(BalancaFalha, DamagedAndSilentScalesOnTheWire) {
    const Caso casos[] = {
        {"none", {}, -1, true},
        {"damaged", {SimScale::Fault::Damaged}, 0, true},
        {"silent", {SimScale::Fault::Silent}, 0, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        simulators::SimLineTcp linha(QHostAddress::LocalHost, 0);
        SimScale::Settings s;
        s.format.start = "\x02";
        s.rate = 25;
        s.damageKinds = {SimDamage::Letters, SimDamage::Binary, SimDamage::Truncated};
        s.faults = caso.falhas;
        const QByteArray boa = simulators::simScaleFrame(s.format, 21.5, true);
        SimScale balanca(linha, s);
        balanca.start();

        QTcpSocket cliente;
        cliente.connectToHost(QHostAddress::LocalHost, linha.port());
        ASSERT_TRUE(cliente.waitForConnected(kLimiteMs));
        QByteArray recebido;
        QObject::connect(&cliente, &QTcpSocket::readyRead, &cliente, [&] { recebido += cliente.readAll(); });
        if (caso.alguma) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return recebido.count('\x02') >= 5; }, kLimiteMs)) << "no frames";
        } else {
            QTest::qWait(kJanelaMs);
        }
        EXPECT_EQ(!recebido.isEmpty(), caso.alguma) << recebido.toHex().constData();
        const qsizetype quadros = recebido.count('\x02');
        const qsizetype boas = recebido.count(boa);
        EXPECT_EQ(boas, caso.boas < 0 ? quadros : caso.boas) << recebido.toHex().constData();
        if (caso.boas < 0) {
            EXPECT_EQ(recebido.size() % boa.size(), 0) << "a piece of a frame beside the good ones";
        }
    }
}

}  // namespace
