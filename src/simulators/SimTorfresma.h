#pragma once
// The Torfresma controller of a conveyor line: a TCP client of the station that sends one reading
// string per box (a line ended by CR LF) and takes the station's answer, Windows-1252 text
// without a line end ("200: Transação OK", "400: ...", "500: ..."), as whatever arrives until a
// short quiet gap.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <span>

#include "simulators/SimControllerWire.h"
#include "simulators/SimFaultSet.h"

namespace simulators {

class SimTorfresma : public QObject {
    Q_OBJECT
public:
    // How the controller fails, on purpose.
    enum class Fault {
        DropMidBox,    // half a reading, then it closes its connection (and connects again)
        Split,         // each reading in two TCP segments with a pause between them
        Garbage,       // letters and binary bytes in the numeric fields
        Silent,        // connects and never sends
        ConnectTwice,  // a second connection from the same controller, idle while the first sends
        DamagedField,  // one field of each reading spoiled, in turn (danificada)
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();

    explicit SimTorfresma(QObject* parent = nullptr);
    ~SimTorfresma() override;

    // Connects, retrying every 500 ms until the station listens, and again whenever it drops
    // the connection, until fechar().
    void conectar(const QString& host, quint16 porta);
    bool conectado() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // Sends the reading with its line end; nothing when not connected.
    void enviar(const QString& leitura);
    // Lets what was sent go out, then closes without reconnecting.
    void fechar();

    // Set before conectar().
    void setFaults(Faults faults) { faults_ = faults; }
    Faults faults() const { return faults_; }
    void setSplitPauseMs(int ms) { splitPauseMs_ = ms; }

    // Product (9 digits), pre-label id (10), "R", "1", "0", pieces (2), "%", grams, "g".
    static QString leitura(qint64 produto, qint64 preEtiqueta, int pecas, double kg);
    // The n-th reading sent with DamagedField (from 0): pieces "0%", "x1", "1.", "+1", then the
    // weight without its "g", in turn. A text too short to be a reading goes as it is.
    static QString danificada(const QString& leitura, int n);

signals:
    void conectou();
    void desconectou();
    void resposta(const QString& texto);
    // What a fault mode did, for the simulator's output.
    void evento(const QString& texto);

private:
    void tentar();
    void receber();
    void entregar();
    void estado(QAbstractSocket::SocketState s);

    QTcpSocket socket_;
    SimControllerWire* fio_;  // socket_'s child
    QTcpSocket ocioso_;       // ConnectTwice: the second connection, which never sends
    QTimer nova_;     // next connection attempt
    QTimer quieto_;   // the gap that ends an answer
    QByteArray recebido_;
    QString host_;
    quint16 porta_ = 0;
    bool ativo_ = false;
    bool estavaConectado_ = false;
    Faults faults_;
    int splitPauseMs_ = 120;
    int danificadas_ = 0;  // readings sent with DamagedField
};

}  // namespace simulators
