#pragma once
// What one conveyor controller connection sends, cut into messages (devices::MontadorLinhas) and
// handed on one by one. Lives on the window's thread as a child of its socket, so it goes with
// the connection; a message without a line end is handed on when the controller goes quiet.
#include <QObject>
#include <QTimer>
#include <functional>

#include "devices/MontadorLinhas.h"

namespace station {

class EntradaControlador : public QObject {
    Q_OBJECT
public:
    using Entrega = std::function<void(const QString& mensagem)>;

    EntradaControlador(Entrega entregar, QObject* conexao);
    void receber(const QString& texto);

    // Quiet time after which text without a line end is one message.
    static constexpr int kSilencioMs = 50;

private:
    Entrega entregar_;
    devices::MontadorLinhas montador_;
    QTimer silencio_;
};

}  // namespace station
