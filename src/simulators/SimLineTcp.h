#pragma once
// A TCP server that hands what the device sends to every connected client, like a network scale.
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "simulators/SimLineLink.h"

namespace simulators {

class SimLineTcp : public SimLineLink {
    Q_OBJECT
public:
    // Port 0 takes any free port. Throws std::runtime_error when it cannot listen.
    SimLineTcp(const QHostAddress& host, quint16 port);

    quint16 port() const { return server_.serverPort(); }

    // To every client that keeps up; a client that stopped reading loses what it cannot take.
    bool send(const QByteArray& data) override;
    bool hasPeer() const override;
    void drain(int timeoutMs, std::function<void()> done) override;

private:
    void accept();
    qint64 pending() const;

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> clients_;
    QTimer drainTimer_;
};

}  // namespace simulators
