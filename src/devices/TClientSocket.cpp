/*
 * Connects to a TCP server and passes received bytes on as 8-bit text through read, straight from
 * the socket's event. While reading is paused, the data waits in the socket buffer until
 * setLeituraPausada resumes it or lerRestante collects it. open checks host and port before
 * connecting, and an established connection clears the pause.
 */
#include "devices/TClientSocket.h"
#include "platform/AnsiCodec.h"

#include <QTcpSocket>

namespace devices {

TClientSocket::TClientSocket(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
    socket_->setReadBufferSize(kBufferLeitura);
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        if (!pausada_) emit read(platform::fromAnsi(socket_->readAll()));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError code) { emit error(code, socket_->errorString()); });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        pausada_ = false;  // a new connection starts reading
        emit connected();
    });
    connect(socket_, &QTcpSocket::disconnected, this, &TClientSocket::disconnected);
}

void TClientSocket::open() {
    if (socket_->state() != QAbstractSocket::UnconnectedState) return;
    if (host_.trimmed().isEmpty()) throw EComPort("Endereço do servidor não informado.");
    if (port_ < 1 || port_ > 65535)
        throw EComPort(QStringLiteral("Porta TCP inválida: %1.").arg(port_).toStdString());
    socket_->connectToHost(host_.trimmed(), static_cast<quint16>(port_));
}

void TClientSocket::close(int waitMs) {
    if (socket_->state() == QAbstractSocket::UnconnectedState) return;
    socket_->disconnectFromHost();
    // Waiting lets pending writes go out; with waitMs 0 the abort below discards whatever was not
    // yet sent.
    if (waitMs > 0 && socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(waitMs);
    socket_->abort();
}

void TClientSocket::setLeituraPausada(bool pausada) {
    pausada_ = pausada;
    // readyRead is not repeated for bytes already buffered, so without this they would wait for
    // the next reception.
    if (!pausada_ && socket_->bytesAvailable() > 0) emit read(platform::fromAnsi(socket_->readAll()));
}

QString TClientSocket::lerRestante() {
    return socket_->isOpen() ? platform::fromAnsi(socket_->readAll()) : QString();
}

bool TClientSocket::active() const { return socket_->state() == QAbstractSocket::ConnectedState; }

QAbstractSocket::SocketState TClientSocket::state() const { return socket_->state(); }

}  // namespace devices
