#pragma once
// A ^BC field's data with its invocation codes (">;" start in subset C, ">8" FNC1 ...) as zint
// takes it. An FNC1 first makes it GS1-128.
#include <QByteArray>

#include "zpl/Simbolo.h"

namespace zpl {

// modo: ^BC's mode, N (none), A (automatic) or D (GS1 data with its AIs in parentheses).
// Throws ComandoInvalido for data the preview cannot encode as the printer would.
EntradaSimbolo dadosCode128(const QByteArray& dados, char modo);

}  // namespace zpl
