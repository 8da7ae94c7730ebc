#pragma once
// A bar-code reader on its line (a pseudo-terminal, or every client of a TCP port): 25-character
// reader codes between start and stop characters, one per line of input it is handed or one
// every interval with the pre-label counting up.
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <span>

#include "simulators/SimFaultSet.h"
#include "simulators/SimReaderCodes.h"

namespace simulators {

class SimLineLink;

class SimReader : public QObject {
    Q_OBJECT
public:
    // The reader code's pre-label field has ten digits.
    static constexpr qint64 kLastPreLabel = 9999999999LL;

    // How the reader fails, on purpose.
    enum class Fault {
        Double,  // reads every label twice: each code goes out twice in a row
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();

    struct Settings {
        QByteArray start;        // before each code
        QByteArray stop = "\r";  // after it
        SimReaderFields fields;  // the codes' fields; the pre-label is the first one on a timer
        qint64 count = 0;        // stop after this many codes; 0: never
        Faults faults;
    };

    // The link must outlive the reader.
    SimReader(SimLineLink& link, Settings settings, QObject* parent = nullptr);

    // One line of input: its code (see simReaderLine), nothing for a blank line.
    void sendLine(const QString& line);
    // A code every ms from now on; on TCP the codes wait for the first client.
    void startInterval(int ms);

signals:
    // The count is reached, or the last pre-label went out; nothing more is sent.
    void finished();

private:
    void send(const QByteArray& code);
    void tick();
    void end();

    SimLineLink& link_;
    Settings settings_;
    QTimer timer_;
    qint64 sent_ = 0;
    bool done_ = false;
};

}  // namespace simulators
