/*
 * Accepts TCP connections and passes on what clients send as text through signals, without a
 * thread of its own. A table keyed by socket holds the state of the served clients; the idle, read
 * and pause paths look the socket up there first and do nothing once it is gone. Closing from this
 * side takes the entry out before touching the socket. Sockets go through deleteLater(), because
 * these methods can run inside a signal of the same socket.
 */
#include "devices/TServerSocket.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

#include "platform/AnsiCodec.h"

namespace devices {

namespace {

qint64 agoraMs() { return QDeadlineTimer::current().deadline(); }

}  // namespace

TServerSocket::TServerSocket(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), retomarAceite_(new QTimer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &TServerSocket::accept);
    retomarAceite_->setSingleShot(true);
    retomarAceite_->setInterval(kEsperaAceiteMs);
    connect(retomarAceite_, &QTimer::timeout, this, [this] {
        if (server_->isListening()) server_->resumeAccepting();
    });
    // Out of descriptors the listening socket stays readable: accepting again at once would spin.
    connect(server_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        // The timer starts before the signal is emitted, so a slot that answers with close() still
        // stops it.
        server_->pauseAccepting();
        retomarAceite_->start();
        emit acceptFailed(server_->errorString());
    });
}

void TServerSocket::open() {
    if (server_->isListening()) return;
    // Checked before the cast, which would turn 65536 into 0 and let the system pick a port.
    if (port_ < 0 || port_ > 65535)
        throw EComPort(QStringLiteral("Porta TCP inválida: %1.").arg(port_).toStdString());
    if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port_)))
        throw EComPort(server_->errorString().toStdString());
}

void TServerSocket::close() {
    retomarAceite_->stop();
    // Emptied first, so clients() no longer lists these sockets and their disconnected handlers
    // find nothing to remove. clientClosed is not emitted on this path.
    clientes_.clear();
    for (QTcpSocket* c : server_->findChildren<QTcpSocket*>()) {
        c->disconnectFromHost();
        c->abort();
        c->deleteLater();
    }
    server_->close();
}

bool TServerSocket::active() const { return server_->isListening(); }

quint16 TServerSocket::serverPort() const { return server_->serverPort(); }

QList<QTcpSocket*> TServerSocket::clients() const {
    QList<QTcpSocket*> lista;
    // The hash has no useful order; the server's children come in the order they were added, and
    // the table filters out sockets only waiting for deletion.
    for (QTcpSocket* c : server_->findChildren<QTcpSocket*>())
        if (clientes_.contains(c)) lista << c;
    return lista;
}

void TServerSocket::setHostPermitido(const QString& host) {
    permitidos_.clear();
    const QString nome = host.trimmed();
    if (nome.isEmpty()) return;
    QHostAddress endereco;
    if (endereco.setAddress(nome)) {
        permitidos_ << endereco;
        return;
    }
    // Blocks until the lookup ends. Every address found is kept, and later changes to the name are
    // seen only by another call.
    const QHostInfo info = QHostInfo::fromName(nome);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw EComPort(QStringLiteral("Endereço \"%1\" não encontrado.").arg(nome).toStdString());
    permitidos_ = info.addresses();
}

bool TServerSocket::permitido(const QHostAddress& peer) const {
    if (permitidos_.isEmpty()) return true;
    // The tolerant comparison lets an IPv4 peer match when the socket reports it in IPv4-mapped
    // IPv6 form.
    for (const QHostAddress& a : permitidos_)
        if (a.isEqual(peer, QHostAddress::TolerantConversion)) return true;
    return false;
}

void TServerSocket::setLeituraPausada(QTcpSocket* c, bool pausada) {
    const auto it = clientes_.find(c);
    if (it == clientes_.end()) return;
    it->pausado = pausada;
    // readyRead does not repeat for bytes already buffered, so they are delivered here.
    if (!pausada && c->bytesAvailable() > 0) emit clientRead(c, platform::fromAnsi(c->readAll()));
}

QString TServerSocket::lerRestante(QTcpSocket* c) {
    return c && c->isOpen() ? platform::fromAnsi(c->readAll()) : QString();
}

void TServerSocket::atividade(QTcpSocket* c) {
    const auto it = clientes_.find(c);
    if (it == clientes_.end()) return;
    // Recorded even without an idle limit, since the choice of whom to drop at the client limit
    // uses it.
    it->ultimaAtividade = agoraMs();
    if (tempoOcioso_ > 0) it->ocioso->start(tempoOcioso_);
}

void TServerSocket::fechar(QTcpSocket* c, const QString& why) {
    // Removing first makes a second call do nothing. The signal precedes abort(), so a slot can
    // still read leftovers with lerRestante().
    if (!clientes_.remove(c)) return;
    emit clientClosed(c, why);
    c->abort();
    c->deleteLater();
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
        // At the limit the newcomer takes the place of a client that never sent anything, else of
        // the one quiet the longest: a controller that reconnects is the live one, the
        // connections it left behind are not.
        if (maxClientes_ > 0 && clientes_.size() >= maxClientes_) {
            QTcpSocket* sai = nullptr;
            std::pair<bool, qint64> chave;
            // Pairs compare the flag first, and false sorts before true: among (true, 50), (true,
            // 100) and (false, 900) the last one goes; without it, (true, 50) does. fechar() waits
            // until after the loop because it changes the table.
            for (auto it = clientes_.cbegin(); it != clientes_.cend(); ++it) {
                const std::pair<bool, qint64> k{it->enviou, it->ultimaAtividade};
                if (!sai || k < chave) {
                    sai = it.key();
                    chave = k;
                }
            }
            if (sai) fechar(sai, QStringLiteral("limite de conexões"));
        }
        Cliente& cliente = clientes_[c];
        c->setReadBufferSize(kBufferLeitura);
        cliente.ocioso = new QTimer(c);
        cliente.ocioso->setSingleShot(true);
        connect(cliente.ocioso, &QTimer::timeout, this, [this, c] {
            const auto it = clientes_.constFind(c);
            if (it == clientes_.cend()) return;
            // A paused client is quiet because it is held back.
            if (it->pausado)
                it->ocioso->start(tempoOcioso_);
            else
                fechar(c, QStringLiteral("ociosa"));
        });
        connect(c, &QTcpSocket::readyRead, this, [this, c] {
            atividade(c);
            if (const auto it = clientes_.find(c); it != clientes_.end()) it->enviou = true;
            const auto it = clientes_.constFind(c);
            if (it != clientes_.cend() && !it->pausado) emit clientRead(c, platform::fromAnsi(c->readAll()));
        });
        connect(c, &QTcpSocket::errorOccurred, this, [this, c](QAbstractSocket::SocketError code) {
            emit clientError(c, code);
        });
        connect(c, &QTcpSocket::disconnected, this, [this, c] { clientes_.remove(c); });
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        // The idle time counts from the connection itself. The client is announced last, when it
        // is already in the table, so a slot may pause it at once.
        atividade(c);
        emit clientConnected(c);
    }
}

}  // namespace devices
