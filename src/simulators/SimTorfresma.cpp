/*
 * Plays a controller that sends readings to a station over TCP and reports what comes back as
 * text. conectar() starts a loop: tentar() opens the socket, estado() sees it become unconnected
 * and arms nova_, which calls tentar() again while ativo_ holds. Incoming bytes gather in
 * recebido_ through receber() until entregar() emits them as one answer. enviar() optionally
 * spoils a reading, then hands its bytes and the chosen wire faults to fio_.
 */
#include "simulators/SimTorfresma.h"

#include "platform/AnsiCodec.h"

namespace simulators {

namespace {

constexpr int kNovaTentativaMs = 500;
// The station's answer carries no line end: it ends when nothing more comes for this long.
constexpr int kSilencioMs = 50;
// An answer is a short text; a peer sending without pause cannot make it grow without bound.
constexpr qsizetype kMaxResposta = 64 * 1024;

constexpr SimFaultName<SimTorfresma::Fault> kFaultNames[] = {
    {SimTorfresma::Fault::DropMidBox, "drop", "sends half a reading, then closes its connection"},
    {SimTorfresma::Fault::Split, "split", "each reading in two TCP segments with a pause between them"},
    {SimTorfresma::Fault::Garbage, "garbage", "letters and binary bytes in the numeric fields"},
    {SimTorfresma::Fault::Silent, "silent", "connects and never sends"},
    {SimTorfresma::Fault::ConnectTwice, "twice", "a second connection that stays idle while the first sends"},
    {SimTorfresma::Fault::DamagedField, "damaged-field",
     "one field of each reading spoiled, in turn: pieces 0%, x1, 1., +1, the weight without its g"},
};

}  // namespace

std::span<const SimFaultName<SimTorfresma::Fault>> SimTorfresma::faultNames() { return kFaultNames; }

SimTorfresma::SimTorfresma(QObject* parent) : QObject(parent), fio_(new SimControllerWire(&socket_)) {
    nova_.setSingleShot(true);
    nova_.setInterval(kNovaTentativaMs);
    quieto_.setSingleShot(true);
    quieto_.setInterval(kSilencioMs);
    connect(&nova_, &QTimer::timeout, this, &SimTorfresma::tentar);
    connect(&quieto_, &QTimer::timeout, this, &SimTorfresma::entregar);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        estavaConectado_ = true;
        // estado() aborts the idle socket whenever the main one drops, so each reconnection finds
        // it unconnected and opens it anew.
        if (faults_.has(Fault::ConnectTwice) && ocioso_.state() == QAbstractSocket::UnconnectedState) {
            ocioso_.connectToHost(host_, porta_);
            emit evento(QStringLiteral("second connection to %1:%2, kept idle").arg(host_).arg(porta_));
        }
        emit conectou();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &SimTorfresma::receber);
    connect(&socket_, &QAbstractSocket::stateChanged, this, &SimTorfresma::estado);
    // The idle connection reads nothing of its own; what the station sends there is shown.
    connect(&ocioso_, &QTcpSocket::readyRead, this, [this] {
        emit evento("idle connection got " + platform::fromAnsi(ocioso_.readAll()));
    });
}

SimTorfresma::~SimTorfresma() {
    ativo_ = false;
    // abort() changes the socket's state at once; without this disconnect, estado() would run and
    // emit signals from an object being destroyed.
    socket_.disconnect(this);
    socket_.abort();
    ocioso_.disconnect(this);
    ocioso_.abort();
}

void SimTorfresma::conectar(const QString& host, quint16 porta) {
    host_ = host;
    porta_ = porta;
    ativo_ = true;
    tentar();
}

void SimTorfresma::tentar() {
    // While a connection is open or being made, a repeated conectar() only stores the new address,
    // which the next attempt uses.
    if (!ativo_ || socket_.state() != QAbstractSocket::UnconnectedState) return;
    socket_.connectToHost(host_, porta_);
}

void SimTorfresma::estado(QAbstractSocket::SocketState s) {
    if (s != QAbstractSocket::UnconnectedState) return;
    // A refused attempt and a dropped connection alike: try again shortly (from the timer, not
    // from inside the socket's own signal).
    if (estavaConectado_) {
        estavaConectado_ = false;
        fio_->clear();
        ocioso_.abort();
        // Bytes that came just before the drop are delivered now, without the quiet gap, so
        // resposta comes before desconectou.
        receber();
        entregar();
        if (ativo_) emit desconectou();  // not when closed on purpose
    }
    if (ativo_) nova_.start();
}

void SimTorfresma::receber() {
    recebido_ += socket_.readAll();
    if (recebido_.isEmpty()) return;
    if (recebido_.size() >= kMaxResposta) {
        entregar();
        return;
    }
    // Each arrival restarts the gap: parts at 0 and 30 ms go out as one answer at about 80 ms.
    quieto_.start();
}

void SimTorfresma::entregar() {
    quieto_.stop();
    if (recebido_.isEmpty()) return;
    const QString texto = platform::fromAnsi(recebido_);
    // Emptied before the signal, so a slot that leads back here finds no old bytes to deliver
    // twice.
    recebido_.clear();
    emit resposta(texto);
}

QString SimTorfresma::danificada(const QString& leitura, int n) {
    // By leitura()'s layout 9 + 10 + 3 characters come before the pieces, which puts them at
    // offsets 22 and 23, the "%" at 24 and the weight from 25.
    if (leitura.size() < 26) return leitura;
    static const char* const pecas[] = {"0%", "x1", "1.", "+1"};
    const int i = n % 5;
    if (i == 4) return leitura.endsWith(QLatin1Char('g')) ? leitura.chopped(1) : leitura;
    return QString(leitura).replace(22, 2, QLatin1String(pecas[i]));
}

void SimTorfresma::enviar(const QString& leitura) {
    if (!conectado()) return;
    // The counter moves only for readings damaged while connected and runs on across
    // reconnections; the sixth (n = 5) gets "0%" again.
    const QString texto = faults_.has(Fault::DamagedField) ? danificada(leitura, danificadas_++) : leitura;
    if (texto != leitura) emit evento("damaged field: " + texto);
    // The line end is added after the damage, so the missing "g" still leaves a complete line.
    const QByteArray dados = platform::toAnsi(texto + "\r\n");
    // Without faults the reading goes out in one write.
    SimWireFaults wire;
    wire.dropMidBox = faults_.has(Fault::DropMidBox);
    wire.split = faults_.has(Fault::Split);
    wire.garbage = faults_.has(Fault::Garbage);
    wire.silent = faults_.has(Fault::Silent);
    wire.splitPauseMs = splitPauseMs_;
    fio_->send(dados, wire);
}

void SimTorfresma::fechar() {
    // Cleared before the sockets are touched: estado() may run inside abort() and must neither arm
    // nova_ nor emit desconectou.
    ativo_ = false;
    nova_.stop();
    ocioso_.abort();
    if (socket_.state() == QAbstractSocket::ConnectedState)
        socket_.disconnectFromHost();
    else
        socket_.abort();
}

// The widths pad but never cut, so the numbers must fit them. leitura(123, 45, 7, 12.5) gives
// "0000001230000000045R1007%12500g".
QString SimTorfresma::leitura(qint64 produto, qint64 preEtiqueta, int pecas, double kg) {
    return QStringLiteral("%1").arg(produto, 9, 10, QChar('0')) +
           QStringLiteral("%1").arg(preEtiqueta, 10, 10, QChar('0')) + "R10" +
           QStringLiteral("%1").arg(pecas, 2, 10, QChar('0')) + "%" + QString::number(qRound64(kg * 1000)) + "g";
}
}  // namespace simulators
