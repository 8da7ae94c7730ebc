#pragma once
// A non-blocking TCP server listening on a port; data from each connected client arrives as a
// signal on the thread the server lives on. Active means listening.
#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include "devices/EComPort.h"

class QTcpServer;

namespace devices {

class TServerSocket : public QObject {
    Q_OBJECT
public:
    explicit TServerSocket(QObject* parent = nullptr);

    int port() const { return port_; }
    void setPort(int port) { port_ = port; }

    // Starts listening on every address; throws EComPort when it cannot.
    void open();
    // Disconnects every client and stops listening.
    void close();
    bool active() const;
    QList<QTcpSocket*> clients() const;
    // The port actually listened on (useful with port 0).
    quint16 serverPort() const;
    // Only peers at this host (an address or a name) are kept; empty: any peer. Throws EComPort
    // when a name cannot be resolved.
    void setHostPermitido(const QString& host);

signals:
    void clientRead(QTcpSocket* client, const QString& text);
    void clientError(QTcpSocket* client, QAbstractSocket::SocketError code);
    void clientConnected(QTcpSocket* client);
    // A peer that is not the permitted host connected and was dropped at once.
    void clientRefused(const QHostAddress& peer);

private:
    void accept();

    bool permitido(const QHostAddress& peer) const;

    QTcpServer* server_;
    int port_ = 0;
    QList<QHostAddress> permitidos_;
};

}  // namespace devices
