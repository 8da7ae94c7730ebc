#pragma once
// The station's two flags on the PLC (ready, key 98; data, key 99): the value each should hold
// and whether the PLC took it. A write that did not go out (refused, or the PLC was down) is kept
// and sent again, so one lost write never leaves the line waiting on a flag. The window's thread
// writes on the handshake, the reader thread sends again: one lock orders them, so a late resend
// never overwrites a newer value.
#include <QString>
#include <functional>
#include <map>
#include <mutex>

#include "station/ConexaoOpc.h"

namespace station {

class SinaisPlc {
public:
    // Told of every write as it ends (ok: the PLC took it).
    using AoEscrever = std::function<void(int chave, const QString& valor, bool ok)>;

    SinaisPlc(ConexaoOpc& conexao, AoEscrever aoEscrever)
        : conexao_(conexao), aoEscrever_(std::move(aoEscrever)) {}

    // The flag of a key is to hold valor from now on; false when the write did not go out.
    bool escrever(int chave, const QString& valor);
    // Sends again each flag whose last write did not go out; true when none is left waiting.
    bool reenviar();
    // The value of a key sent again even when the PLC took it (a PLC back from an outage may have
    // lost it); true when it went out or the key has no value yet.
    bool reenviar(int chave);
    // Whether the last value of a key has not reached the PLC yet.
    bool pendente(int chave) const;

private:
    struct Sinal {
        QString valor;
        bool pendente = false;
    };
    bool enviar(int chave, Sinal& s);  // with mutex_ held

    ConexaoOpc& conexao_;
    AoEscrever aoEscrever_;
    mutable std::mutex mutex_;
    std::map<int, Sinal> sinais_;  // by key, so the ready flag goes before the data flag
};

}  // namespace station
