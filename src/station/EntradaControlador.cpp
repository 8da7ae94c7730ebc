#include "station/EntradaControlador.h"

namespace station {

EntradaControlador::EntradaControlador(Entrega entregar, QObject* conexao)
    : QObject(conexao), entregar_(std::move(entregar)) {
    silencio_.setSingleShot(true);
    silencio_.setInterval(kSilencioMs);
    connect(&silencio_, &QTimer::timeout, this, [this] {
        const QString resto = montador_.esvaziar();
        if (!resto.isEmpty()) entregar_(resto);
    });
}

void EntradaControlador::receber(const QString& texto) {
    for (const QString& mensagem : montador_.receber(texto)) entregar_(mensagem);
    silencio_.start();
}

}  // namespace station
