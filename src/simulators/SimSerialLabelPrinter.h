#pragma once
// A ZPL label printer on a serial line: a pseudo-terminal linked under a port's name (COM3 ->
// /dev/pts/N). A line has no connections, so a label is what came before each host status query
// ~HS, which is answered as the network printer answers it, by the same fault modes; what came
// with no query after it is a label once the line has been quiet a moment (a sender that does
// not ask). Labels are kept byte for byte in their own files when a folder is given.
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "simulators/SimLabelPrinter.h"

namespace simulators {

class SimLinePty;

class SimSerialLabelPrinter : public QObject {
    Q_OBJECT
public:
    using Fault = SimLabelPrinter::Fault;
    using Faults = SimLabelPrinter::Faults;
    // How long a quiet line ends a label that no query ended.
    static constexpr int kSilencioMs = 300;

    // The fault modes a serial line can show (paper-out, head-open, pause, mute); the others are
    // the network's.
    static bool onSerialLine(Fault fault);

    explicit SimSerialLabelPrinter(QString folder = {}, QObject* parent = nullptr);
    ~SimSerialLabelPrinter() override;

    // Opens the line as `port` (a path, or a name such as "COM3" placed where the station looks
    // for it); false with the reason in error().
    bool open(const QString& port);
    QString error() const { return error_; }
    QString linkPath() const;
    QString devicePath() const;
    int labels() const { return labels_; }
    // Ends the label still arriving, kept as far as it came, and closes the line.
    void close();

    // Set before open().
    void setFaults(Faults faults) { faults_ = faults; }

signals:
    void label(const QString& line);  // "label N: B bytes from PORT [-> FILE]"
    void failed(const QString& message);
    // What a fault mode did to a query: "paper out PORT", "head open PORT", "paused PORT", "mute PORT".
    void event(const QString& line);

private:
    void receive(const QByteArray& data);
    void store(const QByteArray& data);
    void endLabel();
    void query();

    QString folder_;
    std::unique_ptr<SimLinePty> pty_;
    QString error_;
    Faults faults_;
    QByteArray pending_;
    QFile file_;
    int labels_ = 0;
    int number_ = 0;  // of the label arriving; 0: none
    qint64 bytes_ = 0;
    QTimer quiet_;
};

}  // namespace simulators
