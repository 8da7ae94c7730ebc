/*
 * Sends a label over a blocking TCP connection that is opened, written and closed in that order.
 * Each wait has a time limit, so a silent printer holds the job only for a bounded time.
 */
#include "labels/SaidaRede.h"

#include <QDeadlineTimer>
#include <QUrl>

namespace labels {

// Drops a connection still open after a failed step at once, without waiting for unsent data.
SaidaRede::~SaidaRede() {
    if (socket_) socket_->abort();
}

bool SaidaRede::abrir() {
    const QUrl url(url_, QUrl::StrictMode);
    // Anything after the port is refused, even a lone "/", as is an address without a port.
    if (!url.isValid() || url.scheme() != QLatin1String("tcp") || url.host().isEmpty() || url.port() <= 0 ||
        !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return falha(QStringLiteral("not a printer address tcp://host:port: %1").arg(url_));
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket_->waitForConnected(kTimeoutConexaoMs)) return falha(socket_->errorString());
    return true;
}

bool SaidaRede::escrever(const QByteArray& dados) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return falha(QStringLiteral("not connected"));
    if (socket_->write(dados) != dados.size()) return falha(socket_->errorString());
    // One deadline covers the whole label: if the first wait takes 6 s of the 15, 9 s remain for
    // the rest.
    const QDeadlineTimer prazo(kTimeoutEscritaMs);
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(static_cast<int>(prazo.remainingTime())))
            return falha(socket_->errorString());
    }
    return true;
}

bool SaidaRede::fechar() {
    if (!socket_) return falha(QStringLiteral("not connected"));
    // Queued data is written before the connection closes; a failed write was reported already.
    socket_->disconnectFromHost();
    // The socket may already be closed here, and waiting on a closed one would return false and
    // look like a failure.
    if (socket_->state() != QAbstractSocket::UnconnectedState &&
        !socket_->waitForDisconnected(kTimeoutEscritaMs)) {
        const QString erro = socket_->errorString();
        socket_->abort();
        return falha(QStringLiteral("connection not closed: %1").arg(erro));
    }
    return true;
}

}  // namespace labels
