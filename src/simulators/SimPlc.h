#pragma once
// The PLC of an Asuan line: a Modbus TCP server holding the tags the station reads and writes
// through the OPC client library, and the PLC's side of the ready/data handshake. When the
// station has set the ready flag and the data flag is clear, the next queued box goes into the
// data registers (one character code each, 0 for the unused tail) and then the data flag is set.
// The station clears both flags while it takes the box and sets ready again for the next one.
// As a real PLC, it takes a cleared data flag as its box taken and moves on: a clear that comes
// twice acts on the next box.
//
// It serves on its own thread, so a station in the same process (the demo) can use it; every
// public call is thread-safe.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <span>

#include "simulators/SimFaultSet.h"

namespace sql {
class Connection;
}

namespace simulators {

class SimPlc {
public:
    // How the PLC fails, on purpose. Each can be switched on and off while it serves.
    enum class Fault {
        RefuseWrite,    // answers every write with a Modbus exception, the register unchanged
        Slow,           // waits slowDelayMs before each answer
        ReadException,  // answers every read with a Modbus exception
        Restart,        // every restartEveryMs: closes every connection and the listening socket,
                        // and listens again on the same port after restartPauseMs, registers kept
        Silent,         // reads the requests and never answers them
        DataException,  // answers reads of the second half of the data registers with a Modbus
                        // exception; the flags still answer (a PLC failing mid-box)
        ColdRestart,    // as Restart, but every register is cleared when it goes down (a PLC
                        // that lost its memory)
        LostAnswer,     // applies every other write to each register but never answers it: the
                        // client times out and tries again
        EmptyData,      // before every queued box, raises the data flag once with the data
                        // registers cleared
        RepeatData,     // before every queued box, raises the data flag once with the previous
                        // box's string
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();
    struct FaultTiming {
        int slowDelayMs = 1000;
        int restartEveryMs = 10000;
        int restartPauseMs = 1000;
    };

    // Holding-register addresses: the ready flag (written by the station), the data flag and
    // the first of the 32 data registers.
    struct Tags {
        int pronto = 10;
        int dados = 11;
        int base = 100;
    };
    static constexpr int kRegistrosDados = 32;

    SimPlc();  // the default tags
    explicit SimPlc(Tags tags);
    ~SimPlc();
    SimPlc(const SimPlc&) = delete;
    SimPlc& operator=(const SimPlc&) = delete;

    // Listens on host ("" = every address) and port (0: any free port, or after a parar() the
    // port it served before) and returns the port. Throws std::runtime_error, also for tags
    // outside the register space.
    quint16 iniciar(const QString& host = QStringLiteral("127.0.0.1"), quint16 porta = 0);
    // Closes the server and its connections; the registers and the queue stay. Idempotent.
    void parar();

    // A box string for the station: up to 32 8-bit characters (longer ones are cut; characters
    // beyond Latin-1 become "?").
    void enfileirar(const QString& caixa);
    int entregues() const;  // boxes put into the tags so far
    int pendentes() const;  // boxes still queued
    int respostas() const;  // requests answered so far, exceptions included
    // Boxes whose data flag the station cleared before it read any of their data registers: a
    // PLC takes a cleared flag as the box taken, so each of these boxes is lost.
    int tomadasSemLeitura() const;
    // CPU seconds the serving thread has spent (0 while not serving): what a measure of the
    // station's own cost leaves out, since a plant's PLC is a device of its own.
    double segundosDeCpu() const;

    // A holding register, read or written as the PLC's own program would.
    int registrador(int endereco) const;
    void escrever(int endereco, int valor);

    void setFaults(Faults faults);
    // The Silent fault alone on, or every fault off.
    void silenciar(bool silencioso) { setFaults(silencioso ? Faults{Fault::Silent} : Faults{}); }
    Faults faults() const;
    // Set before the faults that use them.
    void setFaultTiming(FaultTiming timing);

    // Called from the server thread with "station connected from H:P", "pronto 1", "dados 0",
    // "box N: TEXT" ...; set it before iniciar().
    std::function<void(const QString&)> aoEvento;

    // The reading string of a box: product (9 digits), pre-label id (10 digits), "R1" + "0",
    // pieces "01", "%", the gross weight in grams and "g".
    static QString caixa(qint64 produto, qint64 preEtiqueta, int gramas);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// The boxes of a line's unused pre-labels in a plant database, at most `quantidade` (negative:
// all), each with its product's gross weight.
QStringList simPlcCaixasDaLinha(sql::Connection& conexao, qint64 linha, qsizetype quantidade = -1);

}  // namespace simulators
