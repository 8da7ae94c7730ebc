// The scale simulator as a peer: its frames, read over TCP and a serial line, decoded by TBalanca.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <vector>

#include "support/BalancaDemo.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "devices/TBalanca.h"

using devices::TBalanca;

namespace {

struct Leitura {
    double peso;
    bool estavel;
    bool operator==(const Leitura&) const = default;
};

QString escreverScript(const TempDir& tmp, const QString& text) {
    const QString path = tmp.path("pesos.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

const char* kScript =
    "# weights of one box\n"
    "0 2\n"
    "12.345 3 u   # settling\n"
    "21.5 4\n";

const std::vector<Leitura> kEsperado = {{0, true},      {0, true},      {12.345, false}, {12.345, false},
                                        {12.345, false}, {21.5, true},   {21.5, true},    {21.5, true},
                                        {21.5, true}};

// Damaged frames may swallow a neighbour or spoil the stability mark, but every weight read is
// one the scale showed, in the script's order, ending with the settled weight.
void conferirComDanos(const std::vector<Leitura>& lidas, const std::vector<double>& ordem) {
    ASSERT_FALSE(lidas.empty());
    size_t i = 0;
    for (const Leitura& l : lidas) {
        while (i < ordem.size() && l.peso != ordem[i]) ++i;
        ASSERT_LT(i, ordem.size()) << "unexpected weight " << l.peso;
    }
    EXPECT_EQ(lidas.back().peso, ordem.back());
    EXPECT_NE(std::find(lidas.begin(), lidas.end(), Leitura{ordem.back(), true}), lidas.end());
}

}  // namespace

TEST(SimScale, NetworkScaleFramesDecodeToTheScript) {
    TempDir tmp;
    SimProcess sim({"scale", "--tcp", "127.0.0.1:0", "--script", escreverScript(tmp, kScript), "--rate", "50"});
    bool ok = false;
    const int port = sim.readLine().toInt(&ok);
    ASSERT_TRUE(ok && port > 0) << sim.errors().toStdString();

    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(30000));
    TBalanca b = balancaDemoRede();
    std::vector<Leitura> lidas;
    QElapsedTimer clock;
    clock.start();
    // The scale closes the connection after the script's last frame.
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 30000) {
        socket.waitForReadyRead(1000);
        QString frame;
        b.geraStringLeitura(QString::fromLatin1(socket.readAll()), frame);
        while (!frame.isEmpty()) {
            b.processarString(frame);
            ASSERT_TRUE(b.StringProcessada()) << frame.toStdString();
            lidas.push_back({b.Peso(), b.PesoEstavel()});
            frame.clear();
            b.geraStringLeitura(QString(), frame);
        }
    }
    EXPECT_EQ(lidas, kEsperado);
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_TRUE(sim.lines.contains(QStringLiteral("sent <STX>ST,0021500kg"))) << sim.lines.join('\n').toStdString();
    EXPECT_TRUE(sim.lines.contains(QStringLiteral("sent <STX>UT,0012345kg")));
}

TEST(SimScale, NetworkScaleWithDamagedFrames) {
    TempDir tmp;
    SimProcess sim({"scale", "--tcp", "127.0.0.1:0", "--script",
                    escreverScript(tmp, "0 3\n12.345 12 u\n21.5 30\n"), "--rate", "100", "--damage", "2"});
    const int port = sim.readLine().toInt();
    ASSERT_GT(port, 0) << sim.errors().toStdString();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(30000));
    TBalanca b = balancaDemoRede();
    std::vector<Leitura> lidas;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 30000) {
        socket.waitForReadyRead(1000);
        QString frame;
        b.geraStringLeitura(QString::fromLatin1(socket.readAll()), frame);
        while (!frame.isEmpty()) {
            b.processarString(frame);
            lidas.push_back({b.Peso(), b.PesoEstavel()});
            frame.clear();
            b.geraStringLeitura(QString(), frame);
        }
        EXPECT_LE(b.StringSerial().size(), 200);
    }
    conferirComDanos(lidas, {0, 12.345, 21.5});
    ASSERT_TRUE(sim.finish());
    for (const char* kind : {"truncated", "doubled", "letters", "negative", "binary", "oversized", "dropped"})
        EXPECT_TRUE(sim.lines.filter(QStringLiteral("(damaged: %1)").arg(kind)).size() > 0) << kind;
}

TEST(SimScale, SerialScaleOnAPseudoTerminal) {
    TempDir tmp;
    const QString com3 = tmp.path("COM3");
    SimProcess sim({"scale", "--pty", com3, "--script", escreverScript(tmp, "0 3\n21.5 30\n"), "--rate",
                    "100", "--damage", "3"});
    const QString device = sim.readLine();
    ASSERT_TRUE(device.startsWith("/dev/")) << sim.errors().toStdString();
    EXPECT_EQ(QFileInfo(com3).symLinkTarget(), device);

    QSerialPort port(com3);
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    TBalanca b = balancaDemo();
    std::vector<Leitura> lidas;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    // The scale ends after the script, once its frames have been read.
    bool ended = false;
    while (!ended && clock.elapsed() < 30000) {
        port.waitForReadyRead(100);
        ended = sim.process.waitForFinished(0);
        pending += port.readAll();
        qsizetype cr;
        while ((cr = pending.indexOf('\r')) >= 0) {
            b.processarString(QString::fromLatin1(pending.left(cr)).trimmed());
            lidas.push_back({b.Peso(), b.PesoEstavel()});
            pending.remove(0, cr + 1);
        }
    }
    conferirComDanos(lidas, {0, 21.5});
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(com3).isSymLink()) << "the link outlived the simulator";
}

TEST(SimScale, StopsCleanlyOnSignals) {
    TempDir tmp;
    const QString com3 = tmp.path("COM3");
    SimProcess sim({"scale", "--pty", com3});
    ASSERT_TRUE(sim.readLine().startsWith("/dev/")) << sim.errors().toStdString();
    ASSERT_TRUE(QFileInfo(com3).isSymLink());
    ASSERT_TRUE(sim.readLine().startsWith("sent ST,0021500kg<CR>"));
    sim.process.terminate();  // SIGTERM
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(com3).isSymLink());

    // A link left by a killed simulator is taken over; one in use is not.
    SimProcess first({"scale", "--pty", com3});
    ASSERT_TRUE(first.readLine().startsWith("/dev/"));
    SimProcess second({"scale", "--pty", com3});
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_TRUE(second.errors().contains("in use"));
    first.process.kill();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(QFileInfo(com3).isSymLink());
    // Its terminal's number may belong to another program by now: the link is still taken over.
    ASSERT_TRUE(QFile::remove(com3));
    ASSERT_TRUE(QFile::link("/dev/null", com3));
    SimProcess third({"scale", "--pty", com3});
    EXPECT_TRUE(third.readLine().startsWith("/dev/")) << third.errors().toStdString();

    // A link no simulator made, to something that is there, is left alone.
    const QString com4 = tmp.path("COM4");
    ASSERT_TRUE(QFile::link("/dev/null", com4));
    SimProcess fourth({"scale", "--pty", com4});
    ASSERT_TRUE(fourth.finish());
    EXPECT_EQ(fourth.process.exitCode(), 1);
    EXPECT_TRUE(fourth.errors().contains("in use")) << fourth.errors().toStdString();
    EXPECT_EQ(QFileInfo(com4).symLinkTarget(), "/dev/null");
}

// What a client sends is shown while it is short; a flood is counted, not echoed.
TEST(SimScale, ShowsAClientsFloodAsACount) {
    SimProcess sim({"scale", "--tcp", "127.0.0.1:0", "--rate", "2"});
    bool ok = false;
    const int port = sim.readLine().toInt(&ok);
    ASSERT_TRUE(ok && port > 0) << sim.errors().toStdString();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(30000));
    socket.write("T\r");
    ASSERT_TRUE(socket.waitForBytesWritten(30000));
    QString line;
    do line = sim.readLine(); while (!line.isEmpty() && !line.startsWith("received"));
    EXPECT_EQ(line, "received T<CR>");

    const qint64 flood = 10 * 1024 * 1024;
    socket.write(QByteArray(flood, 'x'));
    static const QRegularExpression counted("^received (\\d+) bytes");
    qint64 shown = 0;
    qint64 printed = 0;
    QElapsedTimer clock;
    clock.start();
    while (shown < flood && clock.elapsed() < 30000) {
        if (socket.bytesToWrite() > 0) socket.waitForBytesWritten(100);
        line = sim.readLine(200);
        printed += line.size();
        if (const auto m = counted.match(line); m.hasMatch())
            shown += m.captured(1).toLongLong();
        else if (line.startsWith("received "))  // a short piece (the flood's tail) is shown as text
            shown += line.count(u'x');
    }
    EXPECT_EQ(shown, flood);
    EXPECT_LT(printed, 100000);
}

TEST(SimDevices, ClearErrorsForBadCommandLines) {
    TempDir tmp;
    QFile plain(tmp.path("COM9"));
    plain.open(QIODevice::WriteOnly);
    plain.close();
    struct Case {
        QStringList args;
        int code;
        QString fragment;
    } cases[] = {
        {{"scale"}, 2, "--pty PATH or --tcp"},
        {{"scale", "--tcp", "nada"}, 2, "--tcp wants HOST:PORT"},
        {{"scale", "--tcp", "127.0.0.1:70000"}, 2, "--tcp wants HOST:PORT"},
        {{"scale", "--tcp", "127.0.0.1:0", "--rate"}, 2, "--rate needs a value"},
        {{"scale", "--tcp", "127.0.0.1:0", "--weight", "99999"}, 2, "does not fit"},
        {{"scale", "--tcp", "127.0.0.1:0", "--damage-kinds", "rasgado"}, 2, "unknown damage"},
        {{"scale", "--tcp", "127.0.0.1:0", "--script", tmp.path("nao-ha.txt")}, 2, "nao-ha.txt"},
        {{"scale", "--tcp", "127.0.0.1:0", "--stability-position", "5"}, 2, "inside the weight field"},
        {{"scale", "--pty", tmp.path("COM9")}, 1, "not a link"},
        {{"scale", "--pty", tmp.path("nao-ha/COM3")}, 1, "nao-ha/COM3"},
        {{"reader", "--tcp", "127.0.0.1:0", "--pieces", "100"}, 2, "--pieces"},
        {{"reader", "--tcp", "127.0.0.1:0", "--stop", "\\q"}, 2, "unknown escape"},
        {{"reader", "--voar"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        SimProcess sim(c.args);
        ASSERT_TRUE(sim.finish());
        EXPECT_EQ(sim.process.exitCode(), c.code);
        EXPECT_TRUE(sim.errors().contains(c.fragment));
    }
}
