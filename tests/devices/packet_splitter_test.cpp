// Cutting a character stream into packets between start and stop strings.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "devices/TComDataPacket.h"

using devices::TComDataPacket;

namespace {

// Collects what the splitter raises while the chunks go in. The slot runs inside addData, on this
// thread, so the list is complete when the loop ends. The connection must be cut before returning,
// because the slot holds a reference to this call's list and several tests feed the same splitter
// again. Whatever the splitter still buffers stays there for the next call.
QStringList feed(TComDataPacket& splitter, const QList<QByteArray>& chunks) {
    QStringList packets;
    const auto c = QObject::connect(&splitter, &TComDataPacket::packet, [&](const QString& p) { packets << p; });
    for (const QByteArray& chunk : chunks) splitter.addData(chunk);
    QObject::disconnect(c);
    return packets;
}

// Each case gets a fresh splitter, so nothing buffered passes from one to the next. In "strings
// split across receptions" the chunks "xxS", "T,0021500k" and "g" complete ST only with the second
// and kg only with the third; xx comes before the start and is dropped, which leaves ",0021500".
TEST(PacketSplitter, CutsBetweenStartAndStopStrings) {
    // Literals such as "\x02" "12" are written in two pieces because a hex escape takes every hex
    // digit that follows it; "\x0212" would be read as a single escape.
    const struct {
        const char* what;
        QString start, stop;
        bool include;
        QList<QByteArray> chunks;
        QStringList packets;
    } cases[] = {
        {"stop only", "", "\r", false, {"0000106001\r00001", "06002\r"}, {"0000106001", "0000106002"}},
        {"start and stop", "\x02", "\x03", false, {"junk\x02" "12", "3\x03noise\x02" "45\x03"}, {"123", "45"}},
        {"strings split across receptions", "ST", "kg", false, {"xxS", "T,0021500k", "g"}, {",0021500"}},
        {"start only: a packet ends at the next start", "\x02", "", false, {"\x02" "A\x02" "B", "\x02"}, {"A", "B"}},
        {"neither: every reception", "", "", false, {"abc", "def"}, {"abc", "def"}},
        {"strings kept on request", "\x02", "\r", true, {"\x02" "W1\r"}, {"\x02" "W1\r"}},
        {"empty packets are not raised", "", "\r", false, {"\r\r", "A\r"}, {"A"}},
        {"8-bit text", "", "\r", false, {"PE\xc7" "A\r"}, {QString::fromLatin1("PE\xc7" "A")}},
    };
    for (const auto& c : cases) {
        TComDataPacket splitter;
        splitter.setStartString(c.start);
        splitter.setStopString(c.stop);
        splitter.setIncludeStrings(c.include);
        EXPECT_EQ(feed(splitter, c.chunks), c.packets) << c.what;
    }
}

// Each case pushes in a little over six megabytes that must raise no packet, checks the buffer
// against the default limit, then sends a short recovery text from which exactly "OK" must come
// out.
TEST(PacketSplitter, BufferStaysBoundedAndRecovers) {
    const QByteArray megabytes(3 * 1024 * 1024, 'x');
    const struct {
        const char* what;
        QString start, stop;
        // Must bring the splitter back into step from the state its case leaves. In "\rOK\r" the
        // first \r only closes the oversized packet, while in "#OK#" the first # opens a packet
        // and the second one ends it.
        QByteArray recovery;
    } cases[] = {
        {"no start string ever", "\x02", "\x03", "\x02OK\x03"},
        {"a packet that never stops", "\x02", "\x03", "\x02OK\x03"},
        {"no stop string ever", "", "\r", "\rOK\r"},  // the end of the oversized packet is dropped
        {"start only, no next start", "#", "", "#OK#"},
    };
    for (const auto& c : cases) {
        TComDataPacket splitter;
        splitter.setStartString(c.start);
        splitter.setStopString(c.stop);
        // Only this case opens a packet before the flood, so its x's count as packet content; in
        // the other case with the same strings they are noise ahead of a start.
        const QByteArray lead = QByteArray(c.what) == "a packet that never stops" ? "\x02" : "";
        EXPECT_TRUE(feed(splitter, {lead + megabytes.left(1000), megabytes, megabytes}).isEmpty()) << c.what;
        EXPECT_LE(splitter.bufferedSize(), splitter.maxBufferSize()) << c.what;
        EXPECT_EQ(feed(splitter, {c.recovery}), QStringList{"OK"}) << c.what;
    }
}

// A packet too long is never silent: one that ends is raised with its start and length, one
// dropped without an end (the next start opens the next packet) is said as discarded.
TEST(PacketSplitter, APacketTooLongIsRaisedWithItsStartOrSaidDiscarded) {
    const QByteArray longo(100, 'L');
    const struct {
        const char* what;
        QString start, stop;
        QList<QByteArray> chunks;
        QStringList packets;
        QStringList oversized;  // "start:length"
        QStringList discarded;  // "start:length"
    } cases[] = {
        {"stop only, in one reception", "", "\r", {longo + "\rOK\r"}, {"OK"}, {"LLLLLLLL:100"}, {}},
        {"stop only, over receptions", "", "\r\n", {longo.left(50), longo.mid(50) + "\r", "\nOK\r\n"}, {"OK"},
         {"LLLLLLLL:100"}, {}},
        {"neither string: a reception too long", "", "", {longo, "OK"}, {"OK"}, {"LLLLLLLL:100"}, {}},
        {"start and stop: no end in sight", "\x02", "\x03", {"\x02" + longo, "\x02OK\x03"}, {"OK"}, {},
         {"LLLLLLLL:100"}},
        {"a packet at the limit is a packet", "", "\r", {longo.left(16) + "\r"}, {QString(longo.left(16))}, {}, {}},
    };
    for (const auto& c : cases) {
        TComDataPacket splitter;
        // With a limit of 16 the 100 L's are far too long, while 16 L's plus "\r" still make a
        // normal packet: the stop string does not count towards the limit. Nor does it count in
        // the reported length, which stays 100 even when "\r\n" arrives split over two receptions.
        splitter.setMaxBufferSize(16);
        splitter.setStartString(c.start);
        splitter.setStopString(c.stop);
        QStringList oversized, discarded;
        // Only the first eight characters are compared, so the cases do not depend on how much of
        // the start the splitter keeps.
        QObject::connect(&splitter, &TComDataPacket::oversizedPacket, [&](const QString& head, qint64 n) {
            oversized << head.left(8) + ":" + QString::number(n);
        });
        QObject::connect(&splitter, &TComDataPacket::discarded, [&](const QString& head, qint64 n) {
            discarded << head.left(8) + ":" + QString::number(n);
        });
        // Has to come before the two checks below, since feeding the chunks is what fills both
        // lists.
        EXPECT_EQ(feed(splitter, c.chunks), c.packets) << c.what;
        EXPECT_EQ(oversized, c.oversized) << c.what;
        EXPECT_EQ(discarded, c.discarded) << c.what;
    }
}

TEST(PacketSplitter, NetworkPeerFloodingWithoutStartStringCannotGrowTheBuffer) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket* station = server.nextPendingConnection();

    TComDataPacket splitter;
    splitter.setStartString("\x02");
    splitter.setStopString("\x03");
    // The buffer is measured after each reception, because a check at the end alone would miss
    // growth that the final packet had already cleared.
    int largest = 0;
    QObject::connect(station, &QTcpSocket::readyRead, [&] {
        splitter.addData(station->readAll());
        largest = qMax(largest, splitter.bufferedSize());
    });
    QSignalSpy packets(&splitter, &TComDataPacket::packet);

    const QByteArray flood(8 * 1024 * 1024, 'x');
    peer.write(flood);
    // TCP keeps the order of the bytes, so this packet can only arrive once the whole flood has
    // gone through the splitter. The writes are merely queued here; the event loop run by wait()
    // moves the data on both ends.
    peer.write("\x02" "0021500\x03");
    ASSERT_TRUE(packets.wait(30000));
    EXPECT_EQ(packets.at(0).at(0).toString(), "0021500");
    EXPECT_LE(largest, splitter.maxBufferSize());
}

TEST(PacketSplitter, RelinkingDropsAPartialPacket) {
    TComDataPacket splitter;
    splitter.setStopString("\r");
    // "half" has no stop string and stays buffered. If it outlived the change of rules, the next
    // feed would give "halfwhole".
    EXPECT_TRUE(feed(splitter, {"half"}).isEmpty());
    splitter.setStartString("");  // new rules: what came before does not count
    EXPECT_EQ(feed(splitter, {"whole\r"}), QStringList{"whole"});
}

}  // namespace
