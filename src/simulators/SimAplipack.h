#pragma once
// The Aplipack controller of a conveyor line: a TCP server that the station connects to, sending
// one message per box, a line ended by CR LF in Windows-1252:
//   "01" + pre-label id_alfa (7) + ";" + product (6 digits) + "0" + pieces (2 digits) + ";" + kg
//   ("21.50", zero-filled to 5 characters), or "NO LEIDO" for a box it could not read.
#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <span>

#include "simulators/SimFaultSet.h"

class QTcpSocket;

namespace simulators {

class SimControllerWire;

class SimAplipack : public QObject {
    Q_OBJECT
public:
    // How the controller fails, on purpose.
    enum class Fault {
        DropMidBox,  // half a message, then it closes the station's connection
        Split,       // each message in two TCP segments with a pause between them
        Garbage,     // letters and binary bytes in the numeric fields
        Silent,      // takes the station's connection and never sends
        DamagedField,  // one field of each message spoiled, in turn (danificada)
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();

    // The n-th message sent with DamagedField (from 0): pieces "0%", "x1", "1.", "+1" in its
    // marks, then a weight with a sign, in turn. A text too short to be a message goes as it is.
    static QString danificada(const QString& mensagem, int n);

    explicit SimAplipack(QObject* parent = nullptr);
    ~SimAplipack() override;

    // Listens there (port 0: any free port) and returns the port; throws std::runtime_error.
    quint16 iniciar(const QHostAddress& host, quint16 porta);
    bool conectado() const { return !estacoes_.isEmpty(); }
    // To every connected station, with the line end.
    void enviar(const QString& mensagem);
    // A controller that restarts: every station's connection is cut at once; the stations may
    // connect again.
    void reiniciar();

    void setFaults(Faults faults) { faults_ = faults; }
    Faults faults() const { return faults_; }
    void setSplitPauseMs(int ms) { splitPauseMs_ = ms; }

    static QString mensagem(const QString& idAlfa, qint64 produto, int pecas, double kg);

signals:
    void conectou();
    // "station connected from H:P", "station disconnected H:P": for the simulator's output.
    void evento(const QString& texto);

private:
    void aceitar();

    QTcpServer servidor_;
    QList<QTcpSocket*> estacoes_;
    QHash<QTcpSocket*, SimControllerWire*> fios_;  // each station's, its socket's child
    Faults faults_;
    int splitPauseMs_ = 120;
    int danificadas_ = 0;  // messages sent with DamagedField
};

}  // namespace simulators
