#pragma once
// A network label printer on a TCP port (port 9100 style): every connection is one label, kept
// byte for byte in its own file when a folder is given, and announced with one line once the
// sender has closed its side (the printer then closes too, which confirms the label). It answers
// the host status query ~HS as a ZPL printer does, with three strings whose flags tell its
// state; the query is a command, never part of the label. With pictures on, each label's ZPL is
// also drawn beside its file as a PNG.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <set>
#include <span>

#include "simulators/SimFaultSet.h"

class QTcpSocket;

namespace simulators {

class SimLabelPrinter : public QObject {
    Q_OBJECT
public:
    // How the printer fails, on purpose.
    enum class Fault {
        Refuse,    // closes each connection at once, reading nothing
        Stall,     // takes each connection and never reads, so the sender's writes block
        Reset,     // reads the label, then drops the connection with a TCP reset
        PaperOut,  // out of media: prints nothing and does not answer ~HS
        HeadOpen,  // head open: prints nothing and does not answer ~HS
        Pause,     // paused: answers ~HS with the pause flag set, prints nothing
        Mute,      // prints, but never answers ~HS
        Deaf,      // accepts no connection: the sender's connect waits until it gives up (set before listen)
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();

    // What a printer in these fault modes does, on any line: whether it keeps the labels it
    // receives, whether it answers ~HS, and its answer (the three strings).
    static bool keepsLabels(Faults faults);
    static bool answersStatus(Faults faults);
    static QByteArray statusAnswer(Faults faults);

    explicit SimLabelPrinter(QString folder = {}, QObject* parent = nullptr);
    ~SimLabelPrinter() override;

    // False (with the reason in error()) when it cannot listen there; port 0 takes any free port.
    bool listen(const QHostAddress& host, quint16 port);
    QString error() const { return server_.errorString(); }
    QString address() const;  // "HOST:PORT" actually listened on
    quint16 port() const { return server_.serverPort(); }
    int labels() const { return labels_; }
    // Stops listening and ends the labels still arriving, kept as far as they came.
    void close();

    // Set before listen().
    void setFaults(Faults faults) { faults_ = faults; }
    Faults faults() const { return faults_; }
    // Draws each label stored in the folder as label-NNNN.png (label-NNNN-2.png ... for the next
    // labels in the same connection) at dpmm dots per millimetre; 0: no pictures.
    void setPictures(int dpmm) { pictures_ = dpmm; }

signals:
    void label(const QString& line);  // "label N: B bytes from H:P [-> FILE [+ PNG ...]]"
    void failed(const QString& message);
    // What a fault mode did: "refused H:P", "stalled H:P", "reset H:P", "paper out H:P",
    // "head open H:P", "paused H:P", "mute H:P".
    void event(const QString& line);

private:
    class Reception;
    void accept();
    void finish(Reception* r);
    void reset(Reception* r);
    QString picture(const QString& file);


    QString folder_;
    QTcpServer server_;
    int labels_ = 0;
    std::set<Reception*> open_;
    std::set<QTcpSocket*> stalled_;
    QTcpSocket* filler_ = nullptr;  // deaf: the one connection its backlog holds
    Faults faults_;
    int pictures_ = 0;
};

}  // namespace simulators
