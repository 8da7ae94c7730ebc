/*
 * Keeps the newest value per PLC key and whether its write went out, so that a failed write can be
 * repeated under the lock that orders new ones.
 */
#include "station/SinaisPlc.h"

namespace station {

bool SinaisPlc::enviar(int chave, Sinal& s) {
    s.pendente = !conexao_.EscreverItemOPC(chave, s.valor);
    // Runs with mutex_ held, so the callback must not call back into this object: std::mutex is
    // not recursive.
    if (aoEscrever_) aoEscrever_(chave, s.valor, !s.pendente);
    return !s.pendente;
}

bool SinaisPlc::escrever(int chave, const QString& valor) {
    std::lock_guard lock(mutex_);
    Sinal& s = sinais_[chave];
    s.valor = valor;
    return enviar(chave, s);
}

bool SinaisPlc::reenviar() {
    std::lock_guard lock(mutex_);
    bool todos = true;
    for (auto& [chave, s] : sinais_)
        if (s.pendente && !enviar(chave, s)) todos = false;
    return todos;
}

bool SinaisPlc::reenviar(int chave) {
    std::lock_guard lock(mutex_);
    const auto it = sinais_.find(chave);
    return it == sinais_.end() || enviar(chave, it->second);
}

bool SinaisPlc::pendente(int chave) const {
    std::lock_guard lock(mutex_);
    const auto it = sinais_.find(chave);
    return it != sinais_.end() && it->second.pendente;
}

}  // namespace station
