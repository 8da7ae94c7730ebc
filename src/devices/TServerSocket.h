#pragma once
// A non-blocking TCP server listening on a port; data from each connected client arrives as a
// signal on the thread the server lives on. Active means listening. The clients are bounded: at
// the limit a new one takes the place of one that never sent anything, else of the one quiet the
// longest; a client quiet for too long
// is closed, and a failed accept (no descriptors left) pauses accepting for a moment instead of
// spinning on the listening socket.
#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include "devices/EComPort.h"

class QTcpServer;
class QTimer;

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
    // The clients still served, in the order they connected.
    QList<QTcpSocket*> clients() const;
    // The port actually listened on (useful with port 0).
    quint16 serverPort() const;
    // Only peers at this host (an address or a name) are kept; empty: any peer. Throws EComPort
    // when a name cannot be resolved.
    void setHostPermitido(const QString& host);

    // At most this many clients (0: no limit).
    void setMaxClientes(int n) { maxClientes_ = n; }
    // A client that sends nothing for this long is closed (0: never); a paused one is kept.
    void setTempoOcioso(int ms) { tempoOcioso_ = ms; }
    // Paused, a client is not read: its socket buffers a bounded amount and TCP then holds the
    // peer. Resumed, what waits is delivered at once (clientRead).
    void setLeituraPausada(QTcpSocket* client, bool pausada);
    // What is still unread of a client (after its connection ended), as 8-bit text.
    static QString lerRestante(QTcpSocket* client);

    // What a client's socket buffers beyond what was read.
    static constexpr qint64 kBufferLeitura = 64 * 1024;
    // Pause after a failed accept.
    static constexpr int kEsperaAceiteMs = 1000;

signals:
    void clientRead(QTcpSocket* client, const QString& text);
    void clientError(QTcpSocket* client, QAbstractSocket::SocketError code);
    void clientConnected(QTcpSocket* client);
    // A peer that is not the permitted host connected and was dropped at once.
    void clientRefused(const QHostAddress& peer);
    // A client closed by the server: quiet too long, or its place taken at the limit.
    void clientClosed(QTcpSocket* client, const QString& why);
    // Accepting failed (the system's reason); the server tries again shortly.
    void acceptFailed(const QString& why);

private:
    struct Cliente {
        QTimer* ocioso = nullptr;  // the client's child
        qint64 ultimaAtividade = 0;  // ms on a monotonic clock
        bool enviou = false;  // it has sent something
        bool pausado = false;
    };
    void accept();
    void atividade(QTcpSocket* c);
    void fechar(QTcpSocket* c, const QString& why);

    bool permitido(const QHostAddress& peer) const;

    QTcpServer* server_;
    QTimer* retomarAceite_;
    int port_ = 0;
    int maxClientes_ = 0;
    int tempoOcioso_ = 0;
    QList<QHostAddress> permitidos_;
    QHash<QTcpSocket*, Cliente> clientes_;
};

}  // namespace devices
