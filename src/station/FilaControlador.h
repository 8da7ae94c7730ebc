#pragma once
// The messages of a conveyor controller waiting for the reader thread, each with the connection it
// came on (the answer goes back there). Bounded, and it never drops: when it is full the
// connection's entry holds its messages back and stops reading the socket, so TCP holds the
// controller until the reader thread has taken some.
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace station {

struct MensagemControlador {
    QString texto;
    std::uint64_t conexao = 0;  // the connection's number, 0: none
};

class FilaControlador {
public:
    explicit FilaControlador(std::size_t capacidade = 1000) : capacidade_(capacidade) {}

    // Window's thread: appends the message; false, and nothing appended, when the queue is full.
    bool colocar(const MensagemControlador& m);
    // Reader thread: the oldest message, waiting for one; nothing when stop is requested first.
    std::optional<MensagemControlador> tirar(std::stop_token parar);
    // Whether a message was refused since the last call (someone waits for room), cleared here.
    bool houveRecusa();
    std::size_t tamanho() const;

private:
    const std::size_t capacidade_;
    mutable std::mutex mutex_;
    std::condition_variable_any mudou_;
    std::deque<MensagemControlador> itens_;
    bool recusou_ = false;
};

}  // namespace station
