// The bar-code reader simulator as a peer: codes on a serial line and over TCP.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>

#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace {

// Packets up to `stop`, without it, until `count` are there or the deadline passes.
QList<QByteArray> packets(QIODevice& device, char stop, int count) {
    QList<QByteArray> out;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    while (out.size() < count && clock.elapsed() < 30000) {
        if (!device.bytesAvailable()) device.waitForReadyRead(200);
        pending += device.readAll();
        qsizetype i;
        while ((i = pending.indexOf(stop)) >= 0) {
            out << pending.left(i);
            pending.remove(0, i + 1);
        }
    }
    return out;
}

}  // namespace

TEST(SimReader, CodesFromItsInputOnASerialLine) {
    TempDir tmp;
    const QString com2 = tmp.path("COM2");
    SimProcess sim({"reader", "--pty", com2});
    ASSERT_TRUE(sim.readLine().startsWith("/dev/")) << sim.errors().toStdString();

    QSerialPort port(com2);
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    sim.process.write("100001\n100002 10102 12\n\nCURTO\n");
    ASSERT_TRUE(sim.process.waitForBytesWritten(30000));
    const QList<QByteArray> codes = packets(port, '\r', 3);
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(codes[0], "000010101" "0000100001" "R1" "0" "01" "0");
    EXPECT_EQ(codes[1], "000010102" "0000100002" "R1" "0" "12" "0");
    EXPECT_EQ(codes[0].size(), 25);
    EXPECT_EQ(codes[2], "CURTO");  // sent as typed, for codes of a wrong length

    // What the station sends back is shown.
    port.write("OK\r");
    ASSERT_TRUE(port.waitForBytesWritten(30000));
    QString line;
    do line = sim.readLine(); while (!line.isEmpty() && !line.startsWith("received"));
    EXPECT_EQ(line, "received OK<CR>");

    sim.process.closeWriteChannel();  // end of input ends the reader
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_TRUE(sim.lines.contains("sent 0000101010000100001R10010<CR>")) << sim.lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo(com2).isSymLink());
}

TEST(SimReader, CodesOnATimerOverTcp) {
    SimProcess sim({"reader", "--tcp", "127.0.0.1:0", "--interval", "10", "--count", "3", "--first", "7",
                    "--start", "\\x02", "--stop", "\\x03", "--pieces", "4", "--temperature", "C"});
    const int port = sim.readLine().toInt();
    ASSERT_GT(port, 0) << sim.errors().toStdString();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(30000));
    const QList<QByteArray> codes = packets(socket, '\x03', 3);
    ASSERT_EQ(codes.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codes[i], "\x02" "000010101" + QByteArray::number(7 + i).rightJustified(10, '0') + "C1" "0" "04" "0");
    ASSERT_TRUE(sim.finish());
    EXPECT_EQ(sim.process.exitCode(), 0);
}

// The pre-label counter has ten digits: past 9999999999 the reader stops with a message instead
// of sending the last code again and again.
TEST(SimReader, CounterStopsAtItsLastPreLabel) {
    SimProcess sim({"reader", "--tcp", "127.0.0.1:0", "--interval", "10", "--first", "9999999998"});
    const int port = sim.readLine().toInt();
    ASSERT_GT(port, 0) << sim.errors().toStdString();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(30000));
    ASSERT_TRUE(sim.finish()) << "the reader kept sending past its last pre-label";
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_TRUE(sim.errors().contains("9999999999")) << sim.lines.join('\n').toStdString();
    // Everything it sent, up to the end of the connection.
    QByteArray sent;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 30000) {
        socket.waitForReadyRead(200);
        sent += socket.readAll();
    }
    sent += socket.readAll();
    const QList<QByteArray> codes = sent.split('\r').mid(0, sent.count('\r'));
    ASSERT_EQ(codes.size(), 2) << sent.toStdString();
    EXPECT_EQ(codes[0].mid(9, 10), "9999999998");
    EXPECT_EQ(codes[1].mid(9, 10), "9999999999");
}
