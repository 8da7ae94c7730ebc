#pragma once
// A label's shapes onto an image, white paper and black dots; placeholders in red.
#include <QImage>

#include "zpl/Desenho.h"

namespace zpl {

// etiqueta.avisos gains a line when the label is cut to the largest image drawn.
QImage pintarEtiqueta(EtiquetaDesenhada& etiqueta, int dpmm);

}  // namespace zpl
