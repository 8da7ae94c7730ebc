/*
 * Saves the labels one by one under names derived from a single file name, and stops at the first
 * that cannot be written; those saved before it stay on disk.
 */
#include "zpl/GravarEtiquetasPng.h"

#include <QFileInfo>
#include <stdexcept>

namespace zpl {

namespace {

QString nome(const QString& arquivo, size_t indice) {
    if (indice == 0) return arquivo;
    const QFileInfo info(arquivo);
    // QFileInfo looks only at the file's name, so a dot in a folder does not count as an
    // extension. "a.b/label.png" gives "a.b/label-2.png" for index 1, and "a.b/label" gives
    // "a.b/label-2".
    const QString sufixo = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString base = sufixo.isEmpty() ? arquivo : arquivo.left(arquivo.size() - sufixo.size());
    return QString("%1-%2%3").arg(base).arg(indice + 1).arg(sufixo);
}

}  // namespace

QStringList gravarEtiquetasPng(const std::vector<EtiquetaRenderizada>& etiquetas, const QString& arquivo) {
    QStringList gravados;
    for (size_t i = 0; i < etiquetas.size(); ++i) {
        const QString n = nome(arquivo, i);
        if (!etiquetas[i].imagem.save(n, "PNG")) throw std::runtime_error(("cannot write " + n).toStdString());
        gravados << n;
    }
    return gravados;
}

}  // namespace zpl
