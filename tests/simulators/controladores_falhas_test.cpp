// The conveyor controllers' fault modes as the station's socket sees them: one box message sent
// by the simulator, and the bytes (with their arrival times) and the connection's end read by a
// real socket in the test. The same table runs against the Aplipack controller (the test
// connects to it) and the Torfresma controller (it connects to the test).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>

#include "simulators/SimAplipack.h"
#include "simulators/SimTorfresma.h"

namespace {

using simulators::SimAplipack;
using simulators::SimTorfresma;

constexpr int kLimiteMs = 3000;
// Longer than a segment takes on the loopback, shorter than the split's pause.
constexpr int kSilencioMs = 300;
constexpr int kPausaMs = 120;

const QByteArray kCaixa = "0000101020000103001R1001%21500g";
const QByteArray kLinha = kCaixa + "\r\n";

// The test's end of the controller's connection: every piece as it came, and when.
struct Escuta {
    struct Pedaco {
        qint64 ms;
        QByteArray bytes;
    };

    explicit Escuta(QTcpSocket* s) : socket(s) {
        relogio.start();
        // The connections end with this object, before the socket goes.
        QObject::connect(socket, &QTcpSocket::readyRead, &contexto, [this] {
            pedacos.push_back({relogio.elapsed(), socket->readAll()});
        });
        QObject::connect(socket, &QTcpSocket::disconnected, &contexto, [this] { fechada = true; });
    }
    QByteArray tudo() const {
        QByteArray b;
        for (const Pedaco& p : pedacos) b += p.bytes;
        return b;
    }

    QTcpSocket* socket;
    QElapsedTimer relogio;
    std::vector<Pedaco> pedacos;
    bool fechada = false;
    QObject contexto;
};

// The faults both controllers have, by their shared names.
enum class Falha { Nenhuma, Metade, Dividida, Lixo, Calado };

SimAplipack::Faults aplipack(Falha f) {
    switch (f) {
        case Falha::Metade: return {SimAplipack::Fault::DropMidBox};
        case Falha::Dividida: return {SimAplipack::Fault::Split};
        case Falha::Lixo: return {SimAplipack::Fault::Garbage};
        case Falha::Calado: return {SimAplipack::Fault::Silent};
        case Falha::Nenhuma: break;
    }
    return {};
}

SimTorfresma::Faults torfresma(Falha f) {
    switch (f) {
        case Falha::Metade: return {SimTorfresma::Fault::DropMidBox};
        case Falha::Dividida: return {SimTorfresma::Fault::Split};
        case Falha::Lixo: return {SimTorfresma::Fault::Garbage};
        case Falha::Calado: return {SimTorfresma::Fault::Silent};
        case Falha::Nenhuma: break;
    }
    return {};
}

// One controller connected to the test, either kind.
class Controlador {
public:
    virtual ~Controlador() = default;
    // The test's socket once the controller has the connection; null when it never came.
    virtual QTcpSocket* conectar() = 0;
    virtual void enviar(const QByteArray& caixa) = 0;
};

class Aplipack : public Controlador {
public:
    explicit Aplipack(Falha f) {
        sim.setFaults(aplipack(f));
        sim.setSplitPauseMs(kPausaMs);
    }
    QTcpSocket* conectar() override {
        const quint16 porta = sim.iniciar(QHostAddress::LocalHost, 0);
        estacao.connectToHost(QHostAddress::LocalHost, porta);
        return QTest::qWaitFor([&] { return sim.conectado(); }, kLimiteMs) ? &estacao : nullptr;
    }
    void enviar(const QByteArray& caixa) override { sim.enviar(QString::fromLatin1(caixa)); }

    SimAplipack sim;
    QTcpSocket estacao;
};

class Torfresma : public Controlador {
public:
    explicit Torfresma(Falha f) {
        sim.setFaults(torfresma(f));
        sim.setSplitPauseMs(kPausaMs);
    }
    QTcpSocket* conectar() override {
        if (!estacao.listen(QHostAddress::LocalHost)) return nullptr;
        sim.conectar(QStringLiteral("127.0.0.1"), estacao.serverPort());
        if (!QTest::qWaitFor([&] { return estacao.hasPendingConnections() && sim.conectado(); }, kLimiteMs))
            return nullptr;
        return estacao.nextPendingConnection();
    }
    void enviar(const QByteArray& caixa) override { sim.enviar(QString::fromLatin1(caixa)); }

    SimTorfresma sim;
    QTcpServer estacao;
};

enum class Tipo { Aplipack, Torfresma };

std::unique_ptr<Controlador> criar(Tipo t, Falha f) {
    if (t == Tipo::Aplipack) return std::make_unique<Aplipack>(f);
    return std::make_unique<Torfresma>(f);
}

bool temDigito(const QByteArray& b) {
    return std::any_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool temBinario(const QByteArray& b) {
    return std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

struct Caso {
    const char* nome;
    Falha falha;
    // Waits for what the fault should show, then checks it.
    void (*verificar)(Escuta&);
};

const Caso kCasos[] = {
    {"none: the box in one piece, the connection kept", Falha::Nenhuma,
     [](Escuta& e) {
         ASSERT_TRUE(QTest::qWaitFor([&] { return e.tudo().size() >= kLinha.size(); }, kLimiteMs)) << "no box";
         QTest::qWait(kSilencioMs);
         EXPECT_EQ(e.tudo(), kLinha);
         EXPECT_FALSE(e.fechada);
     }},
    {"drop: half the box, then the connection closes", Falha::Metade,
     [](Escuta& e) {
         ASSERT_TRUE(QTest::qWaitFor([&] { return e.fechada; }, kLimiteMs)) << "the connection stayed up";
         EXPECT_EQ(e.tudo(), kLinha.left(kLinha.size() / 2));
     }},
    {"split: the first half, a pause, then the rest", Falha::Dividida,
     [](Escuta& e) {
         ASSERT_TRUE(QTest::qWaitFor([&] { return e.tudo().size() >= kLinha.size(); }, kLimiteMs))
             << "the box never completed: " << e.tudo().constData();
         EXPECT_EQ(e.tudo(), kLinha);
         ASSERT_GE(e.pedacos.size(), 2u) << "one piece";
         EXPECT_TRUE(kLinha.startsWith(e.pedacos.front().bytes));
         EXPECT_LT(e.pedacos.front().bytes.size(), kLinha.size());
         EXPECT_GE(e.pedacos.back().ms - e.pedacos.front().ms, 100) << "no pause between the halves";
         EXPECT_FALSE(e.fechada);
     }},
    {"garbage: as long as the box, no digit left, letters and binary bytes", Falha::Lixo,
     [](Escuta& e) {
         ASSERT_TRUE(QTest::qWaitFor([&] { return e.tudo().size() >= kLinha.size(); }, kLimiteMs)) << "no box";
         const QByteArray b = e.tudo();
         EXPECT_EQ(b.size(), kLinha.size());
         EXPECT_FALSE(temDigito(b)) << b.constData();
         EXPECT_TRUE(temBinario(b));
         EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](char c) { return c >= 'A' && c <= 'J'; }));
         EXPECT_TRUE(b.endsWith("\r\n"));
     }},
    {"silent: connected, and nothing comes", Falha::Calado,
     [](Escuta& e) {
         QTest::qWait(kSilencioMs);
         EXPECT_TRUE(e.tudo().isEmpty()) << e.tudo().constData();
         EXPECT_FALSE(e.fechada);
     }},
};

class ControladorFalhaTest : public ::testing::TestWithParam<Tipo> {};

TEST_P(ControladorFalhaTest, EachFaultModeShowsOnTheWire) {
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        const auto controlador = criar(GetParam(), caso.falha);
        QTcpSocket* socket = controlador->conectar();
        ASSERT_TRUE(socket) << "the controller never connected";
        Escuta escuta(socket);
        controlador->enviar(kCaixa);
        caso.verificar(escuta);
    }
}

INSTANTIATE_TEST_SUITE_P(Controladores, ControladorFalhaTest, ::testing::Values(Tipo::Aplipack, Tipo::Torfresma),
                         [](const auto& info) {
                             return std::string(info.param == Tipo::Aplipack ? "Aplipack" : "Torfresma");
                         });

// The Torfresma controller connecting twice: the readings go out on its first connection while
// the second, from the same controller, stays open and silent.
TEST(TorfresmaFalha, ConnectTwiceKeepsASecondIdleConnection) {
    for (const bool duas : {false, true}) {
        SCOPED_TRACE(duas ? "twice" : "once");
        SimTorfresma sim;
        if (duas) sim.setFaults({SimTorfresma::Fault::ConnectTwice});
        QTcpServer estacao;
        ASSERT_TRUE(estacao.listen(QHostAddress::LocalHost));
        std::vector<QTcpSocket*> conexoes;
        QObject::connect(&estacao, &QTcpServer::newConnection, &estacao, [&] {
            while (QTcpSocket* s = estacao.nextPendingConnection()) conexoes.push_back(s);
        });
        sim.conectar(QStringLiteral("127.0.0.1"), estacao.serverPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.conectado() && !conexoes.empty(); }, kLimiteMs));
        Escuta primeira(conexoes.front());
        sim.enviar(QString::fromLatin1(kCaixa));
        ASSERT_TRUE(QTest::qWaitFor([&] { return primeira.tudo() == kLinha; }, kLimiteMs)) << "no reading";
        if (!duas) {
            QTest::qWait(kSilencioMs);
            EXPECT_EQ(conexoes.size(), 1u);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return conexoes.size() == 2; }, kLimiteMs)) << "no second connection";
        Escuta segunda(conexoes[1]);
        EXPECT_EQ(segunda.socket->peerAddress(), primeira.socket->peerAddress());
        sim.enviar(QString::fromLatin1(kCaixa));
        ASSERT_TRUE(QTest::qWaitFor([&] { return primeira.tudo() == kLinha + kLinha; }, kLimiteMs));
        QTest::qWait(kSilencioMs);
        EXPECT_TRUE(segunda.tudo().isEmpty()) << segunda.tudo().constData();
        EXPECT_FALSE(segunda.fechada);
    }
}

}  // namespace
