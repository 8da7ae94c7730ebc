// Network scales and conveyor sockets: opening, checking and closing.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/PortEnvironment.h"
#include "devices/Portas.h"

using devices::AbrirPortaBalanca;
using devices::EComPort;
using devices::FecharDispositivo;
using devices::TClientSocket;
using devices::TParametrizacaoPeriferico;
using devices::TServerSocket;
using devices::VerificarConexaoSocket;

namespace {

// VerificarConexaoSocket gives a connection 600 ms; on this machine's loopback it settles at
// once, so a wait that lasts beyond this bound was not woken by the socket.
constexpr qint64 kAcordaEmMs = 400;

// Builds a loaded record for a scale reached by address. The record's port field is signed, so
// 40123 is stored as 40123 - 65536 = -25413, and the code that reads it must turn it back into an
// unsigned 16-bit number.
TParametrizacaoPeriferico networkScale(const QString& ip, quint16 port) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = "I";
    p.balancaIP = ip;
    p.balancaIpPorta = static_cast<std::int16_t>(port);
    return p;
}

// A port nobody listens on.
quint16 closedPort() {
    // Lets the system pick a free port and reads its number while the server is still listening.
    // The server is destroyed on return, so a later connection to that number is refused at once.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost));
    return s.serverPort();
}

using Sockets = PortEnvironment;

TEST_F(Sockets, NetworkScaleConnectsAndDeliversItsFrames) {
    QTcpServer scale;
    // Ports above 32767 do not fit the record's 16-bit field; they must still be reached.
    quint16 port = 0;
    // Tries the 77 numbers from 40123 to 40199 until one is free. Port 0 would let the system
    // choose, and its choice might lie below 32768 and miss the case being tested.
    for (quint16 candidate = 40123; candidate < 40200 && !port; ++candidate)
        if (scale.listen(QHostAddress::LocalHost, candidate)) port = candidate;
    ASSERT_NE(port, 0);
    TClientSocket client;
    QSignalSpy received(&client, &TClientSocket::read);

    EXPECT_FALSE(AbrirPortaBalanca(&client, networkScale("127.0.0.1", port)));  // connecting, not open
    EXPECT_EQ(client.host(), "127.0.0.1");
    // With 40123 the record held -25413, so equality here shows the sign was undone on the way to
    // the socket.
    EXPECT_EQ(client.port(), port);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(VerificarConexaoSocket(client));
    EXPECT_LT(clock.elapsed(), kAcordaEmMs) << "the connection did not end the wait";
    EXPECT_TRUE(messages().empty());

    // The wait above may already have let the server accept the connection. waitForNewConnection
    // would then sit waiting for another one, so the pending queue is looked at first.
    ASSERT_TRUE(scale.hasPendingConnections() || scale.waitForNewConnection(10000));
    // The server owns this socket as its child, so the test must not delete it.
    QTcpSocket* peer = scale.nextPendingConnection();
    peer->write("\x02" "ST,0021500kg");
    ASSERT_TRUE(received.wait(10000));
    // The text arrives whole, with its leading control byte: the client socket passes on what it
    // receives and leaves framing to others.
    EXPECT_EQ(received.at(0).at(0).toString(), "\x02" "ST,0021500kg");

    // Closing announces the end to the scale.
    QSignalSpy gone(peer, &QTcpSocket::disconnected);
    FecharDispositivo(&client);
    EXPECT_FALSE(client.active());
    ASSERT_TRUE(gone.wait(10000));
}

TEST_F(Sockets, ScaleThatDoesNotAnswerIsReported) {
    const quint16 port = closedPort();
    TClientSocket client;
    // This is the same false as for a scale that does answer, since the connection has only been
    // started. The outcome is known once VerificarConexaoSocket has waited for it.
    EXPECT_FALSE(AbrirPortaBalanca(&client, networkScale("127.0.0.1", port)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(VerificarConexaoSocket(client));
    EXPECT_LT(clock.elapsed(), kAcordaEmMs) << "the refused connection did not end the wait";
    EXPECT_EQ(messages(), std::vector{warning(QString::fromUtf8("Porta de Comunicação parametrizada \"127.0.0.1:%1\" "
                                                                "não existe ou está indisponível.").arg(port))});
}

TEST_F(Sockets, ScaleThatCannotBeOpenedShowsTheReason) {
    TClientSocket client;
    // Without an address the attempt fails immediately, not later as a refused connection does.
    // TClientSocket::open raises EComPort for this, and the scale opening turns it into a warning
    // instead of letting it through to the caller.
    EXPECT_FALSE(AbrirPortaBalanca(&client, networkScale("", 9401)));
    const auto shown = messages();
    // Fatal on purpose: the lines below index the first message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, platform::kWarningCaption);
    EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8("Não foi possível abrir a porta de comunicação \":9401\r")))
        << shown[0].text.toStdString();
    // Being longer than the fixed beginning means that a reason follows it. Its wording is left
    // open.
    EXPECT_GT(shown[0].text.size(), QString::fromUtf8("Não foi possível abrir a porta de comunicação \":9401\r").size());
}

TEST_F(Sockets, SocketsThatCannotStartRaiseTheDeviceError) {
    // Each row builds its own socket, so a failed open cannot affect the next. 70000 must be
    // refused and not cut to 16 bits, which would quietly give port 4464. The client on port 0 is
    // simply one whose port was not set.
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"client without a host", [] { TClientSocket c; c.setPort(9401); c.open(); }},
        {"client on port 0", [] { TClientSocket c; c.setHost("127.0.0.1"); c.open(); }},
        {"client on port 70000", [] { TClientSocket c; c.setHost("127.0.0.1"); c.setPort(70000); c.open(); }},
        {"server on port -1", [] { TServerSocket s; s.setPort(-1); s.open(); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.open(), EComPort) << c.what;

    // A port already taken is refused with the system's reason.
    TServerSocket first;
    // For a server 0 is valid: the system assigns a free port, which serverPort reports once the
    // server is open.
    first.setPort(0);
    first.open();
    TServerSocket second;
    second.setPort(first.serverPort());
    // A try block instead of EXPECT_THROW, because the text carried by the exception is checked
    // too.
    try {
        second.open();
        ADD_FAILURE() << "a second server opened on a port in use";
    } catch (const EComPort& e) {
        EXPECT_STRNE(e.what(), "");
    }
}

TEST_F(Sockets, ClosingAServerDropsItsClientsAndStopsListening) {
    TServerSocket server;
    server.setPort(0);
    server.open();
    ASSERT_TRUE(server.active());
    // The spies are in place before the client connects, since a signal sent earlier would not be
    // recorded.
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    QSignalSpy read(&server, &TServerSocket::clientRead);
    QTcpSocket controller;
    controller.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000));
    controller.write("0000106001000100101");
    ASSERT_TRUE(read.wait(10000));
    EXPECT_EQ(read.at(0).at(1).toString(), "0000106001000100101");

    QSignalSpy dropped(&controller, &QTcpSocket::disconnected);
    FecharDispositivo(&server);
    EXPECT_FALSE(server.active());
    // The end of the connection reaches the client through the event loop, so it has to be waited
    // for even though the server already reports itself inactive.
    ASSERT_TRUE(dropped.wait(10000));
    FecharDispositivo(&server);  // already closed: nothing
    EXPECT_TRUE(messages().empty());
}

TEST_F(Sockets, AServerWithAPermittedHostDropsOtherPeers) {
    TServerSocket server;
    server.setPort(0);
    server.setHostPermitido("127.0.0.1");
    server.open();
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    QSignalSpy refused(&server, &TServerSocket::clientRefused);

    QTcpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.2")));
    QSignalSpy strangerDropped(&stranger, &QTcpSocket::disconnected);
    stranger.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(refused.wait(10000)) << "the stranger was not refused";
    // The peer's address may be reported in its IPv6-mapped form, ::ffff:127.0.0.2. The tolerant
    // comparison treats that as equal to the plain IPv4 address.
    EXPECT_TRUE(refused.at(0).at(0).value<QHostAddress>().isEqual(QHostAddress("127.0.0.2"),
                                                                   QHostAddress::TolerantConversion));
    ASSERT_TRUE(strangerDropped.wait(10000));

    QTcpSocket controller;
    controller.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000)) << "the permitted host was not kept";
    // The stranger was announced through clientRefused alone. Had it also been reported as
    // connected, the count would be 2.
    EXPECT_EQ(connected.size(), 1);
    EXPECT_EQ(server.clients().size(), 1);
}

// A server with a place for three: the client that sends keeps its place, the silent ones that
// come after take each other's.
TEST_F(Sockets, AServerKeepsABoundedNumberOfClients) {
    TServerSocket server;
    server.setPort(0);
    server.setMaxClientes(3);
    server.open();
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    QSignalSpy read(&server, &TServerSocket::clientRead);
    QSignalSpy closed(&server, &TServerSocket::clientClosed);

    QTcpSocket controller;
    controller.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000));
    controller.write("ERRO1\r\n");
    // The server must have read from this client before the others arrive, because having sent
    // something is what protects its place.
    ASSERT_TRUE(read.wait(10000));
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    // The controller and the first two silent clients fill the three places. The third, fourth and
    // fifth each push out an earlier silent one, which gives three closings and three clients
    // left. Waiting for each connection in turn keeps the order of arrival fixed.
    for (int i = 0; i < 5; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(connected.wait(10000)) << i;
    }
    EXPECT_EQ(server.clients().size(), 3);
    EXPECT_EQ(closed.size(), 3);
    for (const auto& args : closed) EXPECT_EQ(args.at(1).toString(), QString::fromUtf8("limite de conexões"));
    // Runs the event loop a little longer, so that a late disconnection of the controller would
    // show in its state.
    QTest::qWait(100);
    EXPECT_EQ(controller.state(), QAbstractSocket::ConnectedState) << "the client that sends lost its place";
}

TEST_F(Sockets, AQuietClientIsClosedUnlessItIsHeldBack) {
    TServerSocket server;
    server.setPort(0);
    server.setTempoOcioso(200);
    server.open();
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    QSignalSpy closed(&server, &TServerSocket::clientClosed);
    QTcpSocket held;
    held.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000));
    // Paused as soon as it is connected, before the 200 ms limit can run out for it.
    server.setLeituraPausada(connected.at(0).at(0).value<QTcpSocket*>(), true);
    QTcpSocket quiet;
    QSignalSpy quietGone(&quiet, &QTcpSocket::disconnected);
    quiet.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000));
    ASSERT_TRUE(quietGone.wait(10000)) << "the quiet client was kept";
    // Only one closing so far, although the held client connected first and has been silent for
    // longer.
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.at(0).at(1).toString(), "ociosa");
    // Three times the idle limit, so a pause that merely postponed the closing would be noticed.
    QTest::qWait(600);
    EXPECT_EQ(held.state(), QAbstractSocket::ConnectedState) << "a client held back was closed as quiet";
}

// Paused, a client is not read: what the server buffers stays bounded and the peer is held back
// by TCP; resumed, every byte arrives, in order.
TEST_F(Sockets, APausedClientIsHeldBackAndLosesNothing) {
    TServerSocket server;
    server.setPort(0);
    server.open();
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    QByteArray recebido;
    QObject::connect(&server, &TServerSocket::clientRead, &server,
                     [&](QTcpSocket*, const QString& t) { recebido += t.toLatin1(); });
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(connected.wait(10000));
    QTcpSocket* c = connected.at(0).at(0).value<QTcpSocket*>();
    server.setLeituraPausada(c, true);

    // Far more data than the socket buffers on both sides are expected to hold, so the peer must
    // get stuck with some unsent. The letters repeat every 26 bytes, which does not divide the
    // usual block sizes: losing 4096 bytes would shift the pattern by 14 letters and show up in
    // the comparison.
    QByteArray dados(32 * 1024 * 1024, '\0');
    for (int i = 0; i < dados.size(); ++i) dados[i] = static_cast<char>('a' + i % 26);
    peer.write(dados);
    // Until the peer cannot send any more.
    qint64 pendente = -1;
    // The peer counts as held back when two checks in a row find the same amount unsent and that
    // amount is not zero. Starting from -1 keeps the first check from matching, and the test
    // against zero rules out a peer that simply finished.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const bool parado = peer.bytesToWrite() == pendente;
        pendente = peer.bytesToWrite();
        return parado && pendente > 0;
    }, 20000)) << "the peer was never held back";
    EXPECT_TRUE(recebido.isEmpty());
    EXPECT_LE(c->bytesAvailable(), TServerSocket::kBufferLeitura);

    server.setLeituraPausada(c, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recebido.size() >= dados.size(); }, 60000))
        << recebido.size() << " of " << dados.size();
    // Compared inside EXPECT_TRUE so that a failure does not print both 32 MiB buffers.
    EXPECT_TRUE(recebido == dados);
}

// The lowest descriptor number free now: with the limit there, no descriptor can be opened.
rlim_t lowestFreeDescriptor() {
    // dup returns the lowest unused number, so all numbers below it are taken, and closing it
    // leaves that state unchanged. The limit is one above the highest number allowed: if 12 comes
    // back, a limit of 12 permits 0 to 11, which are all in use.
    const int fd = ::dup(0);
    ::close(fd);
    return static_cast<rlim_t>(fd);
}

// Out of descriptors a connection cannot be accepted: the server says so and accepts again
// once it can, instead of staying deaf or spinning.
TEST_F(Sockets, AServerThatCannotAcceptTriesAgain) {
    TServerSocket server;
    server.setPort(0);
    server.open();
    QSignalSpy connected(&server, &TServerSocket::clientConnected);
    bool failed = false;
    QObject::connect(&server, &TServerSocket::acceptFailed, [&failed] { failed = true; });
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    // The system completes the handshake by itself, and this wait does not run the server's event
    // loop, so the connection stays queued until events are processed below.
    ASSERT_TRUE(peer.waitForConnected(10000));  // in the listen queue, not yet accepted

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit none = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again afterwards.
    none.rlim_cur = lowestFreeDescriptor();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    // While no descriptor is free, only plain events are served and a flag is read: a nested test
    // event loop and the sanitizers' own checks of it are not built for that.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ends at the first reported failure or after five seconds, so a server that stays silent
    // fails the test instead of hanging it.
    while (!failed && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The result is kept and the limit restored before it is asserted. A failed ASSERT leaves the
    // function at once, and the tests that follow would otherwise run without a free descriptor.
    const bool sawFailure = failed;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_TRUE(sawFailure) << "the accept did not fail";
    EXPECT_TRUE(connected.isEmpty());
    // The peer has not connected again: this is the same queued connection, picked up by the
    // server's own new attempt.
    ASSERT_TRUE(connected.wait(10000)) << "the server stopped accepting";
    EXPECT_EQ(server.clients().size(), 1);
}

}  // namespace
