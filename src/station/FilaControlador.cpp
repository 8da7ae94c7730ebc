/*
 * Passes messages between threads in arrival order, one mutex guarding both the deque and the
 * refusal flag.
 */
#include "station/FilaControlador.h"

#include <utility>

namespace station {

bool FilaControlador::colocar(const MensagemControlador& m) {
    {
        std::lock_guard lock(mutex_);
        if (itens_.size() >= capacidade_) {
            recusou_ = true;
            return false;
        }
        itens_.push_back(m);
    }
    mudou_.notify_all();
    return true;
}

std::optional<MensagemControlador> FilaControlador::tirar(std::stop_token parar) {
    std::unique_lock lock(mutex_);
    // The wait returns the predicate's result, so a message already queued is still handed out
    // after a stop request.
    if (!mudou_.wait(lock, parar, [this] { return !itens_.empty(); })) return std::nullopt;
    MensagemControlador m = std::move(itens_.front());
    itens_.pop_front();
    return m;
}

bool FilaControlador::houveRecusa() {
    std::lock_guard lock(mutex_);
    // Reading and clearing under one lock keeps a later refusal for the next call.
    return std::exchange(recusou_, false);
}

std::size_t FilaControlador::tamanho() const {
    std::lock_guard lock(mutex_);
    return itens_.size();
}

}  // namespace station
