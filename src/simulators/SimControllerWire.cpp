#include "simulators/SimControllerWire.h"

#include <QTcpSocket>

namespace simulators {

SimControllerWire::SimControllerWire(QTcpSocket* socket) : QObject(socket), socket_(socket) {
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &SimControllerWire::pump);
}

QByteArray SimControllerWire::garbled(const QByteArray& message) {
    QByteArray out = message;
    int n = 0;
    for (char& c : out) {
        if (c < '0' || c > '9') continue;
        const int digit = c - '0';
        c = n++ % 2 == 0 ? static_cast<char>('A' + digit) : static_cast<char>(0x80 + digit);
    }
    return out;
}

void SimControllerWire::send(const QByteArray& message, const SimWireFaults& faults) {
    if (faults.silent || socket_->state() != QAbstractSocket::ConnectedState) return;
    const QByteArray bytes = faults.garbage ? garbled(message) : message;
    const qsizetype half = std::max<qsizetype>(1, bytes.size() / 2);
    if (faults.dropMidBox) {
        // What waits behind a pause goes out first; the connection ends after this half.
        pieces_.enqueue({bytes.left(half), 0});
        pump();
        socket_->disconnectFromHost();
        return;
    }
    if (faults.split && bytes.size() > 1) {
        // Each half in its own segment: no coalescing while the pause runs.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        pieces_.enqueue({bytes.left(half), faults.splitPauseMs});
        pieces_.enqueue({bytes.mid(half), 0});
    } else {
        pieces_.enqueue({bytes, 0});
    }
    pump();
}

void SimControllerWire::clear() {
    pause_.stop();
    pieces_.clear();
}

void SimControllerWire::pump() {
    while (!pause_.isActive() && !pieces_.isEmpty()) {
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            clear();
            return;
        }
        const Piece p = pieces_.dequeue();
        socket_->write(p.bytes);
        if (p.pauseAfterMs > 0) {
            socket_->flush();
            pause_.start(p.pauseAfterMs);
        }
    }
}

}  // namespace simulators
