#pragma once
// The text of a field as outlines, in a sans font sized from the field's dots.
#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include "zpl/Campo.h"

namespace zpl {

struct TextoDesenhado {
    QPainterPath forma;  // upright; the ink of the first line starts at (0, 0)
    QSizeF tamanho;      // the field's box: the ink, or the block's width
    double linhaBase = 0;  // the first line's baseline, for ^FT
};

TextoDesenhado desenharTexto(const QString& texto, const FonteCampo& fonte, const BlocoCampo& bloco);

}  // namespace zpl
