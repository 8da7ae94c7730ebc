#pragma once
// One command of a ZPL text as it was written: its prefix, its code and what follows up to the
// next command.
#include <QByteArray>

namespace zpl {

struct Comando {
    char prefixo = '^';     // '^' for format commands, '~' for control commands
    QByteArray codigo;      // upper case: "FO", "BC"; "A" for a font, whose name opens the parameters
    QByteArray parametros;  // as written, line ends removed; a field's data for "FD"

    // The command as it stands in the label, for placeholders and messages.
    QByteArray texto() const { return prefixo + codigo + parametros; }
};

}  // namespace zpl
