#include "simulators/SimLineTcp.h"

#include <QDeadlineTimer>
#include <stdexcept>

#include "simulators/SimLineOutput.h"

namespace simulators {

namespace {

constexpr qint64 kMaxBacklog = 64 * 1024;

QString peerName(const QTcpSocket* s) {
    return s->peerAddress().toString() + u':' + QString::number(s->peerPort());
}

}  // namespace

SimLineTcp::SimLineTcp(const QHostAddress& host, quint16 port) {
    if (!server_.listen(host, port))
        throw std::runtime_error(("cannot listen on " + host.toString() + u':' + QString::number(port) +
                                  ": " + server_.errorString())
                                     .toStdString());
    connect(&server_, &QTcpServer::newConnection, this, &SimLineTcp::accept);
}

void SimLineTcp::accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        const QString name = peerName(s);
        clients_.append(s);
        simPrintLine("connected " + name);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { emit received(s->readAll()); });
        connect(s, &QTcpSocket::disconnected, this, [this, s, name] {
            simPrintLine("disconnected " + name);
            clients_.removeAll(s);
            s->deleteLater();
        });
    }
}

bool SimLineTcp::send(const QByteArray& data) {
    bool taken = false;
    for (const QPointer<QTcpSocket>& s : clients_) {
        if (!s || s->state() != QAbstractSocket::ConnectedState) continue;
        if (s->bytesToWrite() > kMaxBacklog) continue;
        if (s->write(data) == data.size()) taken = true;
    }
    return taken;
}

bool SimLineTcp::hasPeer() const {
    for (const QPointer<QTcpSocket>& s : clients_)
        if (s && s->state() == QAbstractSocket::ConnectedState) return true;
    return false;
}

qint64 SimLineTcp::pending() const {
    qint64 n = 0;
    for (const QPointer<QTcpSocket>& s : clients_)
        if (s && s->state() == QAbstractSocket::ConnectedState) n += s->bytesToWrite();
    return n;
}

void SimLineTcp::drain(int timeoutMs, std::function<void()> done) {
    drainTimer_.disconnect();
    const QDeadlineTimer deadline(timeoutMs);
    connect(&drainTimer_, &QTimer::timeout, this, [this, deadline, done] {
        if (pending() == 0 || deadline.hasExpired()) {
            drainTimer_.stop();
            for (const QPointer<QTcpSocket>& s : clients_)
                if (s) s->disconnectFromHost();
            done();
        }
    });
    drainTimer_.start(20);
}

}  // namespace simulators
