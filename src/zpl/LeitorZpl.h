#pragma once
// Cuts a ZPL text into its commands. Nothing here judges a command: an unknown or garbled one is
// still a command, so that the label can show it.
#include <QByteArray>
#include <vector>

#include "zpl/Comando.h"

namespace zpl {

std::vector<Comando> lerComandos(const QByteArray& texto);

}  // namespace zpl
