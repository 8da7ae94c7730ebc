/*
 * Cuts the byte stream of a pseudo-terminal into labels, at each status query or after a silence.
 * receive() looks for queries and passes the bytes before them to store(), which opens a label at
 * its first byte; endLabel() closes and reports it. A possible start of a query stays in pending_
 * until more bytes or the timer settle it.
 */
#include "simulators/SimSerialLabelPrinter.h"

#include <QDir>
#include <stdexcept>
#include <utility>

#include "simulators/SimLinePty.h"

namespace simulators {

namespace {

const QByteArray kConsulta("~HS");

}  // namespace

bool SimSerialLabelPrinter::onSerialLine(Fault fault) {
    return fault == Fault::PaperOut || fault == Fault::HeadOpen || fault == Fault::Pause || fault == Fault::Mute;
}

SimSerialLabelPrinter::SimSerialLabelPrinter(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kSilencioMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        // A held "~" or "~H" that never became a query is label data after all.
        store(std::exchange(pending_, {}));
        endLabel();
    });
}

SimSerialLabelPrinter::~SimSerialLabelPrinter() { close(); }

bool SimSerialLabelPrinter::open(const QString& port) {
    try {
        pty_ = std::make_unique<SimLinePty>(port);
    } catch (const std::runtime_error& e) {
        error_ = QString::fromStdString(e.what());
        return false;
    }
    connect(pty_.get(), &SimLineLink::received, this, &SimSerialLabelPrinter::receive);
    return true;
}

QString SimSerialLabelPrinter::linkPath() const { return pty_ ? pty_->linkPath() : QString(); }
QString SimSerialLabelPrinter::devicePath() const { return pty_ ? pty_->devicePath() : QString(); }

void SimSerialLabelPrinter::receive(const QByteArray& data) {
    pending_ += data;
    // "A~HSB~HSC" ends label A, answers, ends label B, answers, and leaves C arriving.
    for (qsizetype i; (i = pending_.indexOf(kConsulta)) >= 0;) {
        store(pending_.left(i));
        pending_.remove(0, i + kConsulta.size());
        endLabel();
        query();
    }
    // A query may be cut between two receptions: its start waits for the rest.
    qsizetype keep = 0;
    // Longest start first: "^XZ~H" stores "^XZ" and holds "~H", so a following "S" completes the
    // query.
    for (qsizetype n = kConsulta.size() - 1; n > 0 && keep == 0; --n)
        if (pending_.endsWith(kConsulta.left(n))) keep = n;
    store(pending_.left(pending_.size() - keep));
    pending_ = pending_.right(keep);
    // Each reception restarts the wait, so only an unbroken silence ends the label.
    if (number_ > 0 || !pending_.isEmpty()) quiet_.start();
}

void SimSerialLabelPrinter::query() {
    const QString port = linkPath();
    if (faults_.has(Fault::PaperOut)) emit event("paper out " + port);
    if (faults_.has(Fault::HeadOpen)) emit event("head open " + port);
    if (faults_.has(Fault::Pause)) emit event("paused " + port);
    if (faults_.has(Fault::Mute)) emit event("mute " + port);
    if (SimLabelPrinter::answersStatus(faults_) && !pty_->send(SimLabelPrinter::statusAnswer(faults_)))
        emit failed(QStringLiteral("cannot answer the status query"));
}

void SimSerialLabelPrinter::store(const QByteArray& data) {
    // Empty data opens no label, so two queries in a row report nothing extra.
    if (data.isEmpty() || !SimLabelPrinter::keepsLabels(faults_)) return;
    if (number_ == 0) {
        number_ = ++labels_;
        bytes_ = 0;
        if (!folder_.isEmpty()) {
            // Label 7 goes to label-0007.prn, replacing a file of that name.
            file_.setFileName(QDir(folder_).filePath(QString("label-%1.prn").arg(number_, 4, 10, QChar('0'))));
            if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) emit failed("cannot store " + file_.fileName());
        }
    }
    bytes_ += data.size();
    if (file_.isOpen() && file_.write(data) != data.size()) emit failed("cannot store " + file_.fileName());
}

void SimSerialLabelPrinter::endLabel() {
    quiet_.stop();
    if (number_ == 0) return;
    // Read before closing, so the report names a file only if one was open.
    const bool guardado = file_.isOpen();
    file_.close();
    QString line = QString("label %1: %2 bytes from %3").arg(number_).arg(bytes_).arg(linkPath());
    if (guardado) line += " -> " + file_.fileName();
    number_ = 0;
    emit label(line);
}

void SimSerialLabelPrinter::close() {
    if (!pty_) return;
    // The report needs the line's path, so the label ends before pty_ goes.
    store(std::exchange(pending_, {}));
    endLabel();
    pty_->disconnect(this);
    pty_.reset();
}

}  // namespace simulators
