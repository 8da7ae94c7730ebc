#pragma once
// The ready/data flag handshake with the PLC of an Asuan line, as a state machine that the reader
// thread steps once per look. The PLC takes a cleared data flag as its box taken and moves on, so
// no write here is ever sent blindly again: each one writes the value the state needs and reads
// the flag back, and the data flag is only cleared while the ready flag is down, when the PLC
// cannot have put up the next box.
//
//   AguardandoDados: the ready flag must read "1" (written again when it does not: a PLC that
//                    restarted cold lost it); the data flag is read; "1" goes on to Lendo.
//   Lendo:           the 32 data tags. A box goes to Confirmando. A read that fails is tried again
//                    on the next looks, and fails the box only after kTentativasLeitura; data
//                    tags empty or holding the previous string fail the box after
//                    kOlhadasDadosInvalidos looks.
//   Confirmando:     ready flag "0", then data flag "0", each confirmed by its read-back; then
//                    AguardandoDados, whose next look raises the ready flag again.
//   SemPlc:          a call did not reach the PLC: the machine stays on the step it was at, and
//                    the first look that goes through takes it up again. Only an outage met
//                    while waiting is a journal row: a box in hand gets its own.
#include <QString>
#include <optional>
#include <functional>
#include <mutex>

#include "station/ErroCaixa.h"

namespace station {

// What the handshake needs of the PLC: a tag's value by key (throws std::runtime_error when the
// read fails) and a write (false when it did not go out or its answer never came).
class PortaPlc {
public:
    virtual ~PortaPlc() = default;
    virtual QString ler(int chave) = 0;
    virtual bool escrever(int chave, const QString& valor) = 0;
};

class HandshakePlc {
public:
    static constexpr int kChavePronto = 98;  // DSR: the station waits for a box
    static constexpr int kChaveDados = 99;   // DTR: the box's data are in the data tags
    static constexpr int kQtdeTagLeitura = 31;  // data tags 0..31
    static constexpr int kTentativasLeitura = 3;
    static constexpr int kOlhadasDadosInvalidos = 25;

    enum class Estado { AguardandoDados, Lendo, Confirmando, SemPlc };

    // What one look found.
    struct Olhada {
        enum class Tipo {
            Nada,   // no box this look
            Caixa,  // texto is the box's reading string
            Falha,  // a failed box or outage for the journal: erro, with what was read in texto
        };
        Tipo tipo = Tipo::Nada;
        QString texto;
        ErroCaixa erro;
        bool semCaixa = false;  // a Falha that is no box (an outage while waiting): no error label
        bool caiu = false;      // the PLC stopped answering on this look (motivo)
        bool voltou = false;    // the PLC answers again after an outage
        QString motivo;
        // The look did not reach an end it could trust (a write not confirmed, a read that
        // failed): the next one should wait longer.
        bool esperarMais = false;
    };

    enum class Escrita {
        Feita,           // answered and read back
        RespostaPerdida, // no answer, but the read-back holds the value
        Falhou,          // refused, or the read-back does not hold it
    };
    // Told of every flag write as it ends, and of what the log should keep of the look.
    using AoEscrever = std::function<void(int chave, const QString& valor, Escrita como)>;
    using Log = std::function<void(const QString&)>;

    HandshakePlc(PortaPlc& porta, AoEscrever aoEscrever, Log log)
        : porta_(porta), aoEscrever_(std::move(aoEscrever)), log_(std::move(log)) {}

    // Reader thread: one look; anterior is the last string the cycle took.
    Olhada olhar(const QString& anterior);
    // Window's thread: the station stops offering itself (ready flag "0"); no write after it.
    void parar();
    // Reader thread, at the end of its cycle: no write after it, without touching the flags.
    void encerrar();

    Estado estado() const;
    // Where a machine starts from (tests): SemPlc is an outage on the step retomar.
    void definirEstado(Estado e, Estado retomar = Estado::AguardandoDados);

private:
    enum class Garantia { Confirmada, Recusada, SemResposta };
    // Writes valor to the flag of a key and reads it back.
    Garantia garantir(int chave, const QString& valor, QString& motivo);
    // The same, for a look: nothing when the flag holds valor, else the look as it ends (an
    // outage when the PLC did not answer, a wait when it did not take the value).
    std::optional<Olhada> garantirNaOlhada(int chave, const QString& valor, Olhada o);

    Olhada aguardar(const QString& anterior);
    Olhada lerCaixa(const QString& anterior);
    Olhada confirmar(Olhada resultado);
    // A call that did not reach the PLC: the first of an outage says so.
    Olhada falhou(Olhada o, const QString& motivo);
    void logarDtr(const QString& dtr);
    void log(const QString& texto) const {
        if (log_) log_(texto);
    }

    PortaPlc& porta_;
    AoEscrever aoEscrever_;
    Log log_;
    mutable std::mutex mutex_;  // one look or stop at a time
    Estado estado_ = Estado::AguardandoDados;  // the step; never SemPlc, that is fora_
    bool fora_ = false;  // an outage is on
    bool falhouNaOlhada_ = false;
    bool parado_ = false;
    QString dtrRegistrado_;  // the data flag as the log last told it
    int tentativas_ = 0;  // failed reads of the box in Lendo
    int invalidas_ = 0;   // looks at empty or repeated data in Lendo
};

}  // namespace station
