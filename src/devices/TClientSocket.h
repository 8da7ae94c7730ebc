#pragma once
// A non-blocking TCP client to a host and port, with its data and errors as signals on the
// thread it lives on. Active means connected.
#include <QAbstractSocket>
#include <QObject>
#include <QString>

#include "devices/EComPort.h"

class QTcpSocket;

namespace devices {

class TClientSocket : public QObject {
    Q_OBJECT
public:
    explicit TClientSocket(QObject* parent = nullptr);

    QString host() const { return host_; }
    void setHost(const QString& host) { host_ = host; }
    int port() const { return port_; }
    void setPort(int port) { port_ = port; }

    // Starts connecting and returns at once; throws EComPort when it cannot start
    // (no host, a port outside 1..65535).
    void open();
    // Announces the disconnection to the peer, waits up to waitMs for it to finish and drops
    // the connection.
    void close(int waitMs = 0);
    bool active() const;
    QAbstractSocket::SocketState state() const;
    QTcpSocket* socket() const { return socket_; }
    // Paused, nothing is read: the socket buffers a bounded amount and TCP then holds the peer.
    // Resumed, what waits is delivered at once (read), then reading goes on.
    void setLeituraPausada(bool pausada);
    // What is still unread (after the connection ended), as 8-bit text.
    QString lerRestante();

    // What the socket buffers beyond what was read.
    static constexpr qint64 kBufferLeitura = 64 * 1024;

signals:
    void read(const QString& text);  // everything received so far, 8-bit text
    void error(QAbstractSocket::SocketError code, const QString& message);
    void connected();
    void disconnected();

private:
    QTcpSocket* socket_;
    QString host_;
    int port_ = 0;
    bool pausada_ = false;
};

}  // namespace devices
