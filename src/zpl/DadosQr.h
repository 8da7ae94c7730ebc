#pragma once
// A ^BQ field's data ("QA,DATA": error correction level, input mode, then the data) as zint
// takes it.
#include <QByteArray>

#include "zpl/Simbolo.h"

namespace zpl {

// Throws ComandoInvalido for data that does not follow that form, or a mode not drawn (Kanji).
EntradaSimbolo dadosQr(const QByteArray& dados);

}  // namespace zpl
