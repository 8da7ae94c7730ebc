#pragma once
// A finished field (at its ^FS) into the label's drawing: its text, box or bar code placed at its
// origin and turned to its orientation, or a placeholder when it cannot be drawn.
#include "zpl/Campo.h"
#include "zpl/CodigoDePagina.h"
#include "zpl/Desenho.h"

namespace zpl {

void desenharCampo(const Campo& campo, const CodigoDePagina& codigo, int dpmm, EtiquetaDesenhada& etiqueta);

// The height of a placeholder's letters on a printer of dpmm dots per millimetre.
double alturaMarcador(int dpmm);

}  // namespace zpl
