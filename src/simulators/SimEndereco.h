#pragma once
// The addresses of the simulators: "HOST:PORT" options, the host a simulator listens on and an
// address as the simulators print it.
#include <QHostAddress>
#include <QString>

namespace simulators {

// "HOST:PORT" of a command line option (std::invalid_argument naming the option).
struct SimEnderecoTcp {
    QString host;
    quint16 porta = 0;
};
SimEnderecoTcp simEnderecoTcp(const QString& valor, const QString& opcao);

// The address to listen on for a host given by address or name (std::invalid_argument when it
// cannot be resolved).
QHostAddress simHostEscuta(const QString& host);

// "HOST:PORT", with an IPv6 host in brackets.
QString enderecoTexto(const QHostAddress& a, quint16 porta);

}  // namespace simulators
