#pragma once
// The addresses of the simulators' command lines: "HOST:PORT" options and the host a simulator
// listens on.
#include <QHostAddress>
#include <QString>

namespace esteira {

// "HOST:PORT" of a command line option (UsageError naming the option).
struct SimEnderecoTcp {
    QString host;
    quint16 porta = 0;
};
SimEnderecoTcp simEnderecoTcp(const QString& valor, const QString& opcao);

// The address to listen on for a host given by address or name (UsageError when it cannot be
// resolved).
QHostAddress simHostEscuta(const QString& host);

}  // namespace esteira
