#include "simulators/SimLabelPrinter.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <utility>

#include "simulators/SimEndereco.h"
#include "zpl/GravarEtiquetasPng.h"
#include "zpl/RenderizadorZpl.h"

namespace simulators {

namespace {

constexpr SimFaultName<SimLabelPrinter::Fault> kFaultNames[] = {
    {SimLabelPrinter::Fault::Refuse, "refuse", "closes each connection at once, reading nothing"},
    {SimLabelPrinter::Fault::Stall, "stall", "takes each connection and never reads from it"},
};

}  // namespace

std::span<const SimFaultName<SimLabelPrinter::Fault>> SimLabelPrinter::faultNames() { return kFaultNames; }

// One label in progress: the connection and, with a folder, its file. Labels are numbered in the
// order their data starts to arrive; a connection that brings nothing (a probe) is no label.
class SimLabelPrinter::Reception : public QObject {
public:
    Reception(QTcpSocket* socket, int* counter, const QString& folder, QObject* parent)
        : QObject(parent), socket_(socket), counter_(counter), folder_(folder) {
        socket_->setParent(this);
        origin_ = enderecoTexto(socket_->peerAddress(), socket_->peerPort());
    }

    // Stores what arrived; false when the file cannot be written.
    bool receive() {
        const QByteArray data = socket_->readAll();
        if (data.isEmpty()) return true;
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

    // Ends the label; its line, or empty when the connection brought nothing.
    QString conclude() {
        receive();
        file_.close();
        if (number_ == 0) return {};
        QString line = QString("label %1: %2 bytes from %3").arg(number_).arg(bytes_).arg(origin_);
        if (!file_.fileName().isEmpty()) line += " -> " + file_.fileName();
        return line;
    }

    QTcpSocket* socket() const { return socket_; }
    QString fileName() const { return number_ == 0 ? QString() : file_.fileName(); }

private:
    QTcpSocket* socket_;
    int* counter_;
    QString folder_;
    QString origin_;
    QFile file_;
    int number_ = 0;
    qint64 bytes_ = 0;
};

SimLabelPrinter::SimLabelPrinter(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
    connect(&server_, &QTcpServer::newConnection, this, &SimLabelPrinter::accept);
}

SimLabelPrinter::~SimLabelPrinter() { close(); }

bool SimLabelPrinter::listen(const QHostAddress& host, quint16 port) { return server_.listen(host, port); }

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
        auto* r = new Reception(socket, &labels_, folder_, this);
        open_.insert(r);
        connect(socket, &QTcpSocket::readyRead, r, [this, r] {
            if (!r->receive()) emit failed(QStringLiteral("cannot store a label"));
        });
        connect(socket, &QTcpSocket::disconnected, r, [this, r] { finish(r); });
        // Data may have arrived, or the peer may have gone, before the signals were connected.
        if (socket->bytesAvailable() > 0) r->receive();
        if (socket->state() == QAbstractSocket::UnconnectedState) finish(r);
    }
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
