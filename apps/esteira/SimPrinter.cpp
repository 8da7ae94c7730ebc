// esteira sim printer: a network label printer that takes raw data on a TCP port (port 9100
// style). Every connection is one label: stored byte for byte in its own file and reported on
// stdout with one line. The first line on stdout names the address it listens on.
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <memory>
#include <set>

#include "CommandLine.h"
#include "Commands.h"
#include "SimLineSession.h"

namespace esteira {

namespace {

const char* kUsage =
    "usage: esteira sim printer --tcp HOST:PORT [--out DIR]\n"
    "  --tcp HOST:PORT  address to listen on; port 0 takes any free port\n"
    "  --out DIR        store each label received as DIR/label-NNNN.prn\n"
    "Prints \"listening on HOST:PORT\" first, then one line per label; stops on SIGINT or SIGTERM.\n";

struct Opcoes {
    QHostAddress host;
    quint16 porta = 0;
    QString pasta;
};

QHostAddress endereco(const QString& host) {
    if (host == "localhost") return QHostAddress(QHostAddress::LocalHost);
    QHostAddress a;
    if (a.setAddress(host)) return a;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw UsageError{"cannot resolve host \"" + host + "\""};
    return info.addresses().first();
}

Opcoes lerOpcoes(const CommandLine& linha) {
    if (!linha.has("tcp")) throw UsageError{"missing --tcp HOST:PORT"};
    Opcoes o;
    o.pasta = linha.text("out");
    const QString v = linha.text("tcp");
    const qsizetype dois = v.lastIndexOf(':');
    bool ok = false;
    const uint porta = dois > 0 ? v.mid(dois + 1).toUInt(&ok) : 0;
    if (!ok || porta > 65535) throw UsageError{"--tcp needs HOST:PORT, got \"" + v + "\""};
    QString host = v.left(dois);
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    o.host = endereco(host);
    o.porta = static_cast<quint16>(porta);
    return o;
}

QString enderecoTexto(const QHostAddress& a, quint16 porta) {
    const QString h = a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
    return h + ":" + QString::number(porta);
}

// One label in progress: the connection and, with --out, its file. Labels are numbered in the
// order their data starts to arrive; a connection that brings nothing (a probe) is no label.
class Recepcao : public QObject {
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

}  // namespace

int runSimPrinter(const QStringList& args) {
    const CommandLine linha(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("out", "DIR"),
                                   CommandLine::help()});
    if (linha.has("help")) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    const Opcoes opcoes = lerOpcoes(linha);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!opcoes.pasta.isEmpty() && !QDir().mkpath(opcoes.pasta)) {
        err << "esteira sim printer: cannot create " << opcoes.pasta << "\n";
        return 1;
    }
    SimLoop laco;

    QTcpServer servidor;
    if (!servidor.listen(opcoes.host, opcoes.porta)) {
        err << "esteira sim printer: cannot listen on " << enderecoTexto(opcoes.host, opcoes.porta) << ": "
            << servidor.errorString() << "\n";
        return 1;
    }
    out << "listening on " << enderecoTexto(servidor.serverAddress(), servidor.serverPort()) << Qt::endl;

    int etiquetas = 0;
    std::set<Recepcao*> abertas;
    const auto terminar = [&](Recepcao* r) {
        if (abertas.erase(r) == 0) return;
        const QString linha = r->concluir();
        if (!linha.isEmpty()) out << linha << Qt::endl;
        r->deleteLater();
    };
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = servidor.nextPendingConnection()) {
            auto* r = new Recepcao(socket, &etiquetas, opcoes.pasta, &servidor);
            abertas.insert(r);
            QObject::connect(socket, &QTcpSocket::readyRead, r, [r, &err] {
                if (!r->receber()) err << "esteira sim printer: cannot store a label" << Qt::endl;
            });
            QObject::connect(socket, &QTcpSocket::disconnected, r, [r, &terminar] { terminar(r); });
            // Data may have arrived, or the peer may have gone, before the signals were connected.
            if (socket->bytesAvailable() > 0) r->receber();
            if (socket->state() == QAbstractSocket::UnconnectedState) terminar(r);
        }
    });

    laco.exec();

    servidor.close();
    // Labels still arriving when asked to stop are kept as far as they came.
    for (Recepcao* r : std::set<Recepcao*>(abertas)) {
        QObject::disconnect(r->socket(), nullptr, r, nullptr);
        terminar(r);
    }
    out << "stopped, labels received: " << etiquetas << Qt::endl;
    return 0;
}

}  // namespace esteira
