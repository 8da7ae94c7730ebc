#pragma once
// How a conveyor controller's messages leave on one connection, with the faults a real line
// shows: a connection dropped halfway through a box, a message split across two TCP segments
// with a pause between them, letters and binary bytes where digits belong, or nothing at all.
// Without faults each message is one write, as it stands.
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QTimer>

class QTcpSocket;

namespace simulators {

struct SimWireFaults {
    bool dropMidBox = false;  // half the message, then the connection is closed
    bool split = false;       // the first half, a pause, the rest
    bool garbage = false;     // digits become letters and binary bytes
    bool silent = false;      // nothing is sent
    int splitPauseMs = 120;
};

class SimControllerWire : public QObject {
    Q_OBJECT
public:
    // Lives as the socket's child, so it goes with the connection.
    explicit SimControllerWire(QTcpSocket* socket);

    // One message, line end included. Messages keep their order across a split's pause.
    void send(const QByteArray& message, const SimWireFaults& faults);
    // Forgets what waits behind a pause (the connection went away).
    void clear();

    // The message with every digit replaced, in turn, by a letter or a byte above 0x7F.
    static QByteArray garbled(const QByteArray& message);

private:
    struct Piece {
        QByteArray bytes;
        int pauseAfterMs = 0;
    };
    void pump();

    QTcpSocket* socket_;
    QQueue<Piece> pieces_;
    QTimer pause_;
};

}  // namespace simulators
