#include "simulators/SimLabelPrinter.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <sys/socket.h>
#include <utility>

#include "simulators/SimEndereco.h"
#include "zpl/GravarEtiquetasPng.h"
#include "zpl/RenderizadorZpl.h"

namespace simulators {

namespace {

constexpr SimFaultName<SimLabelPrinter::Fault> kFaultNames[] = {
    {SimLabelPrinter::Fault::Refuse, "refuse", "closes each connection at once, reading nothing"},
    {SimLabelPrinter::Fault::Stall, "stall", "takes each connection and never reads from it"},
    {SimLabelPrinter::Fault::Reset, "reset", "reads the label, then drops the connection with a TCP reset"},
    {SimLabelPrinter::Fault::PaperOut, "paper-out", "out of media: prints nothing, does not answer ~HS"},
    {SimLabelPrinter::Fault::HeadOpen, "head-open", "head open: prints nothing, does not answer ~HS"},
    {SimLabelPrinter::Fault::Pause, "pause", "paused: answers ~HS with the pause flag set, prints nothing"},
    {SimLabelPrinter::Fault::Mute, "mute", "prints each label but never answers ~HS"},
    {SimLabelPrinter::Fault::Deaf, "deaf", "accepts no connection at all: connecting waits until it gives up"},
};

const QByteArray kConsulta("~HS");

// The printer's state as it shows in its host status strings.
struct Estado {
    bool imprime = true;   // keeps the labels it receives
    bool responde = true;  // answers ~HS
    bool semPapel = false;
    bool pausada = false;
    bool cabecaAberta = false;
    bool reinicia = false;  // drops each connection with a reset once data came
};

Estado estadoDe(SimLabelPrinter::Faults f) {
    using F = SimLabelPrinter::Fault;
    Estado e;
    e.semPapel = f.has(F::PaperOut);
    e.cabecaAberta = f.has(F::HeadOpen);
    e.pausada = f.has(F::Pause);
    e.reinicia = f.has(F::Reset);
    // Media out or head open: a ZPL printer says nothing to ~HS.
    e.responde = !f.has(F::Mute) && !e.semPapel && !e.cabecaAberta;
    e.imprime = !e.semPapel && !e.cabecaAberta && !e.pausada && !e.reinicia;
    return e;
}

// The three strings of ~HS: <STX>...<ETX><CR><LF> each.
QByteArray respostaStatus(const Estado& e) {
    auto flag = [](bool b) { return b ? '1' : '0'; };
    const QByteArray um = QByteArray("030,") + flag(e.semPapel) + ',' + flag(e.pausada) + ",1218,000,0,0,0,000,0,0,0";
    const QByteArray dois = QByteArray("001,0,") + flag(e.cabecaAberta) + ",0,0,2,6,0,00000000,1,000";
    const QByteArray tres("1234,0");
    QByteArray r;
    for (const QByteArray& s : {um, dois, tres}) r += '\x02' + s + "\x03\r\n";
    return r;
}


}  // namespace

std::span<const SimFaultName<SimLabelPrinter::Fault>> SimLabelPrinter::faultNames() { return kFaultNames; }

bool SimLabelPrinter::keepsLabels(Faults faults) { return estadoDe(faults).imprime; }
bool SimLabelPrinter::answersStatus(Faults faults) { return estadoDe(faults).responde; }
QByteArray SimLabelPrinter::statusAnswer(Faults faults) { return respostaStatus(estadoDe(faults)); }

// One label in progress: the connection and, with a folder, its file. Labels are numbered in the
// order their data starts to arrive; a connection that brings nothing but status queries (a
// probe) is no label.
class SimLabelPrinter::Reception : public QObject {
public:
    Reception(QTcpSocket* socket, int* counter, const QString& folder, const Estado& estado, QObject* parent)
        : QObject(parent), socket_(socket), counter_(counter), folder_(folder), estado_(estado) {
        socket_->setParent(this);
        origin_ = enderecoTexto(socket_->peerAddress(), socket_->peerPort());
    }

    // Takes what arrived: the label's bytes are stored, each ~HS answered; false when the file
    // cannot be written.
    bool receive() {
        if (socket_->isOpen()) pending_ += socket_->readAll();
        bool ok = true;
        for (qsizetype i; (i = pending_.indexOf(kConsulta)) >= 0;) {
            ok = store(pending_.left(i)) && ok;
            pending_.remove(0, i + kConsulta.size());
            if (estado_.responde) socket_->write(respostaStatus(estado_));
        }
        // A query may be cut between two receptions: its start waits for the rest.
        qsizetype keep = 0;
        for (qsizetype n = kConsulta.size() - 1; n > 0 && keep == 0; --n)
            if (pending_.endsWith(kConsulta.left(n))) keep = n;
        ok = store(pending_.left(pending_.size() - keep)) && ok;
        pending_ = pending_.right(keep);
        return ok;
    }

    // Ends the label; its line, or empty when the connection brought nothing to print.
    QString conclude() {
        receive();
        store(std::exchange(pending_, {}));
        file_.close();
        if (number_ == 0) return {};
        QString line = QString("label %1: %2 bytes from %3").arg(number_).arg(bytes_).arg(origin_);
        if (!file_.fileName().isEmpty()) line += " -> " + file_.fileName();
        return line;
    }

    QTcpSocket* socket() const { return socket_; }
    QString fileName() const { return number_ == 0 ? QString() : file_.fileName(); }
    bool reinicia() const { return estado_.reinicia; }

private:
    bool store(const QByteArray& data) {
        if (data.isEmpty() || !estado_.imprime) return true;
        if (number_ == 0) {
            number_ = ++*counter_;
            if (!folder_.isEmpty()) {
                file_.setFileName(QDir(folder_).filePath(QString("label-%1.prn").arg(number_, 4, 10, QChar('0'))));
                if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            }
        }
        bytes_ += data.size();
        return !file_.isOpen() || file_.write(data) == data.size();
    }

    QTcpSocket* socket_;
    int* counter_;
    QString folder_;
    Estado estado_;
    QString origin_;
    QFile file_;
    QByteArray pending_;
    int number_ = 0;
    qint64 bytes_ = 0;
};

SimLabelPrinter::SimLabelPrinter(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
    connect(&server_, &QTcpServer::newConnection, this, &SimLabelPrinter::accept);
}

SimLabelPrinter::~SimLabelPrinter() { close(); }

bool SimLabelPrinter::listen(const QHostAddress& host, quint16 port) {
    if (!faults_.has(Fault::Deaf)) return server_.listen(host, port);
    // The system completes a connection for a listener up to its backlog, without the program:
    // with no backlog and one connection of its own waiting, every new one is left unanswered.
    server_.setListenBacklogSize(0);
    if (!server_.listen(host, port)) return false;
    server_.pauseAccepting();
    filler_ = new QTcpSocket(this);
    const bool qualquer = host == QHostAddress(QHostAddress::Any) || host == QHostAddress(QHostAddress::AnyIPv6) ||
                          host == QHostAddress(QHostAddress::AnyIPv4);
    filler_->connectToHost(qualquer ? QHostAddress(QHostAddress::LocalHost) : host, server_.serverPort());
    if (!filler_->waitForConnected(3000)) {
        server_.close();
        return false;
    }
    return true;
}

QString SimLabelPrinter::address() const { return enderecoTexto(server_.serverAddress(), server_.serverPort()); }

void SimLabelPrinter::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const QString origin = enderecoTexto(socket->peerAddress(), socket->peerPort());
        if (faults_.has(Fault::Refuse)) {
            socket->abort();
            socket->deleteLater();
            emit event("refused " + origin);
            continue;
        }
        if (faults_.has(Fault::Stall)) {
            // Qt stops reading from the system once its own buffer holds this much.
            socket->setReadBufferSize(1);
            socket->setParent(this);
            stalled_.insert(socket);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (stalled_.erase(socket) > 0) socket->deleteLater();
            });
            emit event("stalled " + origin);
            continue;
        }
        const Estado estado = estadoDe(faults_);
        if (faults_.has(Fault::Reset)) emit event("reset " + origin);
        if (estado.semPapel) emit event("paper out " + origin);
        if (estado.cabecaAberta) emit event("head open " + origin);
        if (estado.pausada) emit event("paused " + origin);
        if (faults_.has(Fault::Mute)) emit event("mute " + origin);
        auto* r = new Reception(socket, &labels_, folder_, estado, this);
        open_.insert(r);
        connect(socket, &QTcpSocket::readyRead, r, [this, r] {
            if (!r->receive()) emit failed(QStringLiteral("cannot store a label"));
            if (r->reinicia()) reset(r);
        });
        connect(socket, &QTcpSocket::disconnected, r, [this, r] { finish(r); });
        // Data may have arrived, or the peer may have gone, before the signals were connected.
        if (socket->bytesAvailable() > 0) {
            r->receive();
            if (r->reinicia()) {
                reset(r);
                continue;
            }
        }
        if (socket->state() == QAbstractSocket::UnconnectedState) finish(r);
    }
}

// Linger on with no time: closing the socket sends a reset instead of the orderly end.
void SimLabelPrinter::reset(Reception* r) {
    QTcpSocket* s = r->socket();
    const linger agora{1, 0};
    if (::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &agora, sizeof agora) != 0)
        emit failed(QStringLiteral("cannot reset a connection: it closes in order"));
    s->abort();
    finish(r);
}

void SimLabelPrinter::finish(Reception* r) {
    if (open_.erase(r) == 0) return;
    QString line = r->conclude();
    if (pictures_ > 0 && !r->fileName().isEmpty()) line += picture(r->fileName());
    if (!line.isEmpty()) emit label(line);
    r->deleteLater();
}

// " + PNG ..." for the line of a label drawn beside its file; a label the printer could not
// read draws its placeholders, never stops the printer.
QString SimLabelPrinter::picture(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        emit failed("cannot read " + file + " back to draw it");
        return {};
    }
    QString base = file;
    if (base.endsWith(QLatin1String(".prn"))) base.chop(4);
    const std::vector<zpl::EtiquetaRenderizada> drawn = zpl::renderizarZpl(f.readAll(), pictures_);
    if (drawn.empty()) return QStringLiteral(" (no ZPL label to draw)");
    try {
        return " + " + zpl::gravarEtiquetasPng(drawn, base + ".png").join(" + ");
    } catch (const std::runtime_error& e) {
        emit failed(QString::fromStdString(e.what()));
        return {};
    }
}

void SimLabelPrinter::close() {
    server_.close();
    if (filler_) filler_->abort();
    const std::set<QTcpSocket*> stalled = std::exchange(stalled_, {});
    for (QTcpSocket* s : stalled) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    for (Reception* r : std::set<Reception*>(open_)) {
        QObject::disconnect(r->socket(), nullptr, r, nullptr);
        finish(r);
    }
}

}  // namespace simulators
