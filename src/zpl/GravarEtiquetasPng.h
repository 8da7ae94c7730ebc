#pragma once
// Rendered labels into PNG files: the first to the name given, the next ones beside it with
// "-2", "-3" ... before the extension.
#include <QString>
#include <QStringList>
#include <vector>

#include "zpl/RenderizadorZpl.h"

namespace zpl {

// The files written, in order; throws std::runtime_error naming the file it cannot write.
QStringList gravarEtiquetasPng(const std::vector<EtiquetaRenderizada>& etiquetas, const QString& arquivo);

}  // namespace zpl
