#include "simulators/SimAplipack.h"

#include <QTcpSocket>
#include <stdexcept>

#include "platform/AnsiCodec.h"
#include "simulators/SimControllerWire.h"
#include "simulators/SimEndereco.h"

namespace simulators {

namespace {

constexpr SimFaultName<SimAplipack::Fault> kFaultNames[] = {
    {SimAplipack::Fault::DropMidBox, "drop", "sends half a message, then closes the station's connection"},
    {SimAplipack::Fault::Split, "split", "each message in two TCP segments with a pause between them"},
    {SimAplipack::Fault::Garbage, "garbage", "letters and binary bytes in the numeric fields"},
    {SimAplipack::Fault::Silent, "silent", "takes the station's connection and never sends"},
    {SimAplipack::Fault::DamagedField, "damaged-field",
     "one field of each message spoiled, in turn: pieces 0%, x1, 1., +1, a weight with a sign"},
};

}  // namespace

std::span<const SimFaultName<SimAplipack::Fault>> SimAplipack::faultNames() { return kFaultNames; }

SimAplipack::SimAplipack(QObject* parent) : QObject(parent) {
    connect(&servidor_, &QTcpServer::newConnection, this, &SimAplipack::aceitar);
}

SimAplipack::~SimAplipack() {
    servidor_.close();
    for (QTcpSocket* s : estacoes_) {
        s->disconnect(this);
        s->abort();
    }
}

quint16 SimAplipack::iniciar(const QHostAddress& host, quint16 porta) {
    if (!servidor_.listen(host, porta))
        throw std::runtime_error(
            ("cannot listen on " + enderecoTexto(host, porta) + ": " + servidor_.errorString()).toStdString());
    return servidor_.serverPort();
}

void SimAplipack::aceitar() {
    while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        s->setParent(this);
        const QString origem = enderecoTexto(s->peerAddress(), s->peerPort());
        // The station sends nothing this controller reads; whatever comes is dropped.
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        connect(s, &QTcpSocket::disconnected, this, [this, s, origem] {
            if (!estacoes_.removeOne(s)) return;
            fios_.remove(s);
            s->deleteLater();
            emit evento("station disconnected " + origem);
        });
        if (s->state() != QAbstractSocket::ConnectedState) {
            s->deleteLater();
            continue;
        }
        fios_.insert(s, new SimControllerWire(s));
        estacoes_ << s;
        emit evento("station connected from " + origem);
        emit conectou();
    }
}

QString SimAplipack::danificada(const QString& mensagem, int n) {
    if (mensagem.size() < 25) return mensagem;
    static const char* const pecas[] = {"0%", "x1", "1.", "+1"};
    const int i = n % 5;
    if (i == 4) return QString(mensagem).replace(20, 1, QLatin1Char('+'));
    return QString(mensagem).replace(17, 2, QLatin1String(pecas[i]));
}

void SimAplipack::enviar(const QString& mensagem) {
    const QString texto = faults_.has(Fault::DamagedField) ? danificada(mensagem, danificadas_++) : mensagem;
    if (texto != mensagem) emit evento("damaged field: " + texto);
    const QByteArray dados = platform::toAnsi(texto + "\r\n");
    SimWireFaults wire;
    wire.dropMidBox = faults_.has(Fault::DropMidBox);
    wire.split = faults_.has(Fault::Split);
    wire.garbage = faults_.has(Fault::Garbage);
    wire.silent = faults_.has(Fault::Silent);
    wire.splitPauseMs = splitPauseMs_;
    // Without faults each station gets the message in one write. A dropped connection leaves the
    // list while this runs.
    for (QTcpSocket* s : QList<QTcpSocket*>(estacoes_)) fios_.value(s)->send(dados, wire);
}

void SimAplipack::reiniciar() {
    for (QTcpSocket* s : QList<QTcpSocket*>(estacoes_)) {
        const QString origem = enderecoTexto(s->peerAddress(), s->peerPort());
        estacoes_.removeOne(s);
        fios_.remove(s);
        s->disconnect(this);
        s->abort();
        s->deleteLater();
        emit evento("station dropped " + origem);
    }
}

QString SimAplipack::mensagem(const QString& idAlfa, qint64 produto, int pecas, double kg) {
    return "01" + idAlfa + ";" + QStringLiteral("%1").arg(produto, 6, 10, QChar('0')) + "0" +
           QStringLiteral("%1").arg(pecas, 2, 10, QChar('0')) + ";" +
           QStringLiteral("%1").arg(kg, 5, 'f', 2, QChar('0'));
}

}  // namespace simulators
