#pragma once
// A command the renderer cannot draw: outside what it knows, or written wrongly. The command
// becomes a placeholder on the label, with this reason.
#include <QString>

namespace zpl {

struct ComandoInvalido {
    QString motivo;
};

}  // namespace zpl
