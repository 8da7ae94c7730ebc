#include "SimImpressora.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

namespace esteira {

QString enderecoTexto(const QHostAddress& a, quint16 porta) {
    const QString h = a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
    return h + ":" + QString::number(porta);
}

// One label in progress: the connection and, with --out, its file. Labels are numbered in the
// order their data starts to arrive; a connection that brings nothing (a probe) is no label.
class SimImpressora::Recepcao : public QObject {
public:
    Recepcao(QTcpSocket* socket, int* contador, const QString& pasta, QObject* parent)
        : QObject(parent), socket_(socket), contador_(contador), pasta_(pasta) {
        socket_->setParent(this);
        origem_ = enderecoTexto(socket_->peerAddress(), socket_->peerPort());
    }

    // Stores what arrived; false when the file cannot be written.
    bool receber() {
        const QByteArray dados = socket_->readAll();
        if (dados.isEmpty()) return true;
        if (numero_ == 0) {
            numero_ = ++*contador_;
            if (!pasta_.isEmpty()) {
                arquivo_.setFileName(QDir(pasta_).filePath(QString("label-%1.prn").arg(numero_, 4, 10, QChar('0'))));
                if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            }
        }
        bytes_ += dados.size();
        return !arquivo_.isOpen() || arquivo_.write(dados) == dados.size();
    }

    // Ends the label; its line, or empty when the connection brought nothing.
    QString concluir() {
        receber();
        arquivo_.close();
        if (numero_ == 0) return {};
        QString linha = QString("label %1: %2 bytes from %3").arg(numero_).arg(bytes_).arg(origem_);
        if (!arquivo_.fileName().isEmpty()) linha += " -> " + arquivo_.fileName();
        return linha;
    }

    QTcpSocket* socket() const { return socket_; }

private:
    QTcpSocket* socket_;
    int* contador_;
    QString pasta_;
    QString origem_;
    QFile arquivo_;
    int numero_ = 0;
    qint64 bytes_ = 0;
};

SimImpressora::SimImpressora(QString pasta, QObject* parent) : QObject(parent), pasta_(std::move(pasta)) {
    connect(&servidor_, &QTcpServer::newConnection, this, &SimImpressora::aceitar);
}

SimImpressora::~SimImpressora() { fechar(); }

bool SimImpressora::escutar(const QHostAddress& host, quint16 porta) { return servidor_.listen(host, porta); }

QString SimImpressora::endereco() const { return enderecoTexto(servidor_.serverAddress(), servidor_.serverPort()); }

void SimImpressora::aceitar() {
    while (QTcpSocket* socket = servidor_.nextPendingConnection()) {
        auto* r = new Recepcao(socket, &etiquetas_, pasta_, this);
        abertas_.insert(r);
        connect(socket, &QTcpSocket::readyRead, r, [this, r] {
            if (!r->receber()) emit falha(QStringLiteral("cannot store a label"));
        });
        connect(socket, &QTcpSocket::disconnected, r, [this, r] { terminar(r); });
        // Data may have arrived, or the peer may have gone, before the signals were connected.
        if (socket->bytesAvailable() > 0) r->receber();
        if (socket->state() == QAbstractSocket::UnconnectedState) terminar(r);
    }
}

void SimImpressora::terminar(Recepcao* r) {
    if (abertas_.erase(r) == 0) return;
    const QString linha = r->concluir();
    if (!linha.isEmpty()) emit etiqueta(linha);
    r->deleteLater();
}

void SimImpressora::fechar() {
    servidor_.close();
    for (Recepcao* r : std::set<Recepcao*>(abertas_)) {
        QObject::disconnect(r->socket(), nullptr, r, nullptr);
        terminar(r);
    }
}

}  // namespace esteira
