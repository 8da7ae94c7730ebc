/*
 * Chains three stages: lerComandos turns the text into commands, Interpretador turns those into
 * labels made of shapes, and pintarEtiqueta turns each label into one image.
 */
#include "zpl/RenderizadorZpl.h"

#include <QGuiApplication>
#include <stdexcept>

#include "zpl/Interpretador.h"
#include "zpl/LeitorZpl.h"
#include "zpl/PintorEtiqueta.h"

namespace zpl {

std::vector<EtiquetaRenderizada> renderizarZpl(const QByteArray& zpl, int dpmm) {
    // Without it the font database aborts the program.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw std::logic_error("the label preview needs a QGuiApplication");
    std::vector<EtiquetaRenderizada> r;
    for (EtiquetaDesenhada& e : Interpretador(dpmm).executar(lerComandos(zpl))) {
        QImage imagem = pintarEtiqueta(e, dpmm);
        // Read only after painting, because pintarEtiqueta may add a line to e.avisos.
        r.push_back({std::move(imagem), e.avisos});
    }
    return r;
}

}  // namespace zpl
