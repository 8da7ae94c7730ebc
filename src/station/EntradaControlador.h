#pragma once
// What one conveyor controller connection sends, cut into messages (devices::MontadorLinhas) and
// handed to the reader thread's queue with the connection's number. Lives on the window's thread,
// one per connection: a fragment left when the connection ends is dropped with it (and logged),
// never glued to the next connection's text. A line end ends a message; only a peer that has
// never sent one has its message taken when it goes quiet. A message too long to be a reading
// goes on cut (its box fails) and is logged; a flood that never ends is logged once. When the queue is full the messages
// wait here and the socket is not read (pausar), so the controller is held back, not dropped.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "devices/MontadorLinhas.h"
#include "station/FilaControlador.h"

namespace station {

class EntradaControlador : public QObject {
    Q_OBJECT
public:
    using Registro = std::function<void(const QString&)>;
    // true: stop reading the connection; false: read again (it may call receber at once).
    using Pausa = std::function<void(bool)>;

    EntradaControlador(std::uint64_t conexao, std::shared_ptr<FilaControlador> fila, Registro log, Pausa pausar,
                       QObject* pai);

    std::uint64_t conexao() const { return conexao_; }
    void receber(const QString& texto);
    // The queue has room again: hands on what waits here.
    void retomar();
    // The connection ended; restante is what was still unread. Complete messages still go to the
    // queue; then this object goes.
    void encerrar(const QString& restante = {});
    bool encerrada() const { return encerrada_; }
    // Messages waiting for room in the queue.
    std::size_t retidas() const { return retidas_.size(); }

    // Quiet time after which text without a line end is one message (peers without line ends).
    static constexpr int kSilencioMs = 500;
    // How much of a long message a log line shows.
    static constexpr qsizetype kTrechoNoLog = 200;

private:
    void reter(const devices::MontadorLinhas::Mensagem& m);
    void entregar();

    const std::uint64_t conexao_;
    std::shared_ptr<FilaControlador> fila_;
    Registro log_;
    Pausa pausar_;
    devices::MontadorLinhas montador_;
    std::deque<QString> retidas_;
    QTimer silencio_;
    bool fimDeLinhaVisto_ = false;
    bool avisada_ = false;  // the message in progress was logged as outgrowing the limit
    bool pausada_ = false;
    bool encerrada_ = false;
};

struct ContextoEstacao;

// On the window's thread later: every connection's entry under `entradas` reads its socket again
// (the reader thread has made room in the queue).
void RetomarEntradas(const ContextoEstacao& janela, QObject* entradas);

}  // namespace station
