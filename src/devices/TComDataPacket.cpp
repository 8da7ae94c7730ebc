#include "devices/TComDataPacket.h"

#include <utility>

#include "devices/TComPort.h"
#include "platform/AnsiCodec.h"

namespace devices {

namespace {

// Keeps the last n bytes: a start or stop string may be split across two receptions.
void keepTail(QByteArray& buffer, qsizetype n) {
    if (n <= 0)
        buffer.clear();
    else if (buffer.size() > n)
        buffer = buffer.right(n);
}

}  // namespace

TComDataPacket::TComDataPacket(QObject* parent) : QObject(parent) {}

void TComDataPacket::setComPort(TComPort* port) {
    if (port_ == port) return;
    disconnect(link_);
    port_ = port;
    resetBuffer();
    if (port) link_ = connect(port, &TComPort::rxBuf, this, &TComDataPacket::addData);
}

void TComDataPacket::setStartString(const QString& s) {
    start_ = s;
    startBytes_ = platform::toAnsi(s);
    resetBuffer();
}

void TComDataPacket::setStopString(const QString& s) {
    stop_ = s;
    stopBytes_ = platform::toAnsi(s);
    resetBuffer();
}

void TComDataPacket::setMaxBufferSize(int size) {
    maxBufferSize_ = qMax(1, size);
    resetBuffer();
}

void TComDataPacket::resetBuffer() {
    buffer_.clear();
    inPacket_ = false;
    skipping_ = false;
    skippedHead_.clear();
    skippedLength_ = 0;
}

void TComDataPacket::addData(const QByteArray& data) {
    buffer_.append(data);
    const QList<Cut> cuts = split();
    // A handler may relink or delete the splitter; the packets already cut are still delivered.
    const QPointer<TComDataPacket> alive(this);
    for (const Cut& c : cuts) {
        if (!alive) return;
        if (c.length < 0)
            emit packet(platform::fromAnsi(c.body));
        else if (c.ended)
            emit oversizedPacket(platform::fromAnsi(c.body), c.length);
        else
            emit discarded(platform::fromAnsi(c.body), c.length);
    }
}

QList<TComDataPacket::Cut> TComDataPacket::split() {
    QList<Cut> out;
    const QByteArray& start = startBytes_;
    const QByteArray& stop = stopBytes_;
    const auto raise = [&](QByteArray body) {
        if (body.size() > maxBufferSize_)
            out.append({body.left(maxBufferSize_), body.size(), true});
        else
            out.append({includeStrings_ ? start + body + stop : body, -1, true});
    };
    if (start.isEmpty() && stop.isEmpty()) {
        if (!buffer_.isEmpty()) raise(std::exchange(buffer_, {}));
        return out;
    }
    const QByteArray& end = stop.isEmpty() ? start : stop;
    for (;;) {
        if (skipping_) {
            const qsizetype j = buffer_.indexOf(stop);
            if (j < 0) {
                const qsizetype before = buffer_.size();
                keepTail(buffer_, stop.size() - 1);
                skippedLength_ += before - buffer_.size();
                return out;
            }
            skippedLength_ += j;
            buffer_.remove(0, j + stop.size());
            skipping_ = false;
            out.append({std::exchange(skippedHead_, {}), std::exchange(skippedLength_, 0), true});
        }
        if (!inPacket_) {
            if (!start.isEmpty()) {
                const qsizetype i = buffer_.indexOf(start);
                if (i < 0) {
                    keepTail(buffer_, start.size() - 1);
                    return out;
                }
                buffer_.remove(0, i + start.size());
            }
            inPacket_ = true;
        }
        const qsizetype j = buffer_.indexOf(end);
        if (j < 0) {
            if (buffer_.size() <= maxBufferSize_) return out;
            // Too long to be a packet: without a start string its end is the stop string, up to
            // which it is skipped; with one, the next start string begins the next packet.
            inPacket_ = false;
            if (start.isEmpty()) {
                skipping_ = true;
                skippedHead_ = buffer_.left(maxBufferSize_);
                const qsizetype before = buffer_.size();
                keepTail(buffer_, stop.size() - 1);
                skippedLength_ = before - buffer_.size();
            } else {
                out.append({buffer_.left(maxBufferSize_), buffer_.size(), false});
            }
            continue;
        }
        QByteArray body = buffer_.left(j);
        // Without a stop string the next packet's start string stays in the buffer.
        buffer_.remove(0, stop.isEmpty() ? j : j + stop.size());
        inPacket_ = false;
        if (body.isEmpty()) continue;
        raise(std::move(body));
    }
}

}  // namespace devices
