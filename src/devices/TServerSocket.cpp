#include "devices/TServerSocket.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/AnsiCodec.h"

namespace devices {

TServerSocket::TServerSocket(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &TServerSocket::accept);
}

void TServerSocket::open() {
    if (server_->isListening()) return;
    if (port_ < 0 || port_ > 65535)
        throw EComPort(QStringLiteral("Porta TCP inválida: %1.").arg(port_).toStdString());
    if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port_)))
        throw EComPort(server_->errorString().toStdString());
}

void TServerSocket::close() {
    for (QTcpSocket* c : clients()) {
        c->disconnectFromHost();
        c->abort();
        c->deleteLater();
    }
    server_->close();
}

bool TServerSocket::active() const { return server_->isListening(); }

quint16 TServerSocket::serverPort() const { return server_->serverPort(); }

QList<QTcpSocket*> TServerSocket::clients() const { return server_->findChildren<QTcpSocket*>(); }

void TServerSocket::setHostPermitido(const QString& host) {
    permitidos_.clear();
    const QString nome = host.trimmed();
    if (nome.isEmpty()) return;
    QHostAddress endereco;
    if (endereco.setAddress(nome)) {
        permitidos_ << endereco;
        return;
    }
    const QHostInfo info = QHostInfo::fromName(nome);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw EComPort(QStringLiteral("Endereço \"%1\" não encontrado.").arg(nome).toStdString());
    permitidos_ = info.addresses();
}

bool TServerSocket::permitido(const QHostAddress& peer) const {
    if (permitidos_.isEmpty()) return true;
    for (const QHostAddress& a : permitidos_)
        if (a.isEqual(peer, QHostAddress::TolerantConversion)) return true;
    return false;
}

void TServerSocket::accept() {
    while (QTcpSocket* c = server_->nextPendingConnection()) {
        if (!permitido(c->peerAddress())) {
            const QHostAddress peer = c->peerAddress();
            c->abort();
            c->deleteLater();
            emit clientRefused(peer);
            continue;
        }
        connect(c, &QTcpSocket::readyRead, this, [this, c] { emit clientRead(c, platform::fromAnsi(c->readAll())); });
        connect(c, &QTcpSocket::errorOccurred, this, [this, c](QAbstractSocket::SocketError code) {
            emit clientError(c, code);
        });
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        emit clientConnected(c);
    }
}

}  // namespace devices
