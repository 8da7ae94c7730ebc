#pragma once
// The label preview: a ZPL text drawn the way a printer of dpmm dots per millimetre (8, 12 or 24:
// 203, 300 or 600 dpi) prints it, one image pixel a dot. Commands the preview does not draw, and
// commands written wrongly, show as red placeholders with their text: on their field, or listed
// under the label when they belong to no field. Needs a QGuiApplication (fonts); any thread.
#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <vector>

namespace zpl {

struct EtiquetaRenderizada {
    QImage imagem;
    QStringList avisos;  // each placeholder's command and why it is not drawn
};

// One image per ^XA ... ^XZ, in order; none when the text holds no label.
std::vector<EtiquetaRenderizada> renderizarZpl(const QByteArray& zpl, int dpmm);

}  // namespace zpl
