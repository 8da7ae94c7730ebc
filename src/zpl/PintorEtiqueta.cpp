#include "zpl/PintorEtiqueta.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "zpl/DesenharCampo.h"
#include "zpl/Marcador.h"

namespace zpl {

namespace {

// A 600 dpi label 25 cm long; larger ones are cut, not allowed to exhaust the memory.
constexpr int kMaiorLado = 6000;
constexpr qint64 kMaisPontos = 16'000'000;
constexpr int kMaisLinhasSemLugar = 40;
const QColor kVermelho(220, 0, 0);

int extensao(int declarada, double desenhada) {
    return declarada > 0 ? declarada : std::max(1, static_cast<int>(std::ceil(std::min(desenhada, 1e9))));
}

}  // namespace

QImage pintarEtiqueta(EtiquetaDesenhada& etiqueta, int dpmm) {
    QRectF tudo;
    for (const Desenho& d : etiqueta.desenhos) tudo |= d.forma.boundingRect();
    int largura = extensao(etiqueta.largura, tudo.right());
    int comprimento = extensao(etiqueta.comprimento, tudo.bottom());
    if (largura > kMaiorLado || comprimento > kMaiorLado || qint64(largura) * comprimento > kMaisPontos) {
        etiqueta.avisos << QString("label of %1 x %2 dots drawn in part").arg(largura).arg(comprimento);
        etiqueta.semLugar << etiqueta.avisos.back();
        largura = std::min(largura, kMaiorLado);
        comprimento = std::min<qint64>({comprimento, kMaiorLado, kMaisPontos / largura});
    }
    // Commands outside every field are listed under the label, in a strip of their own.
    const double letra = alturaMarcador(dpmm);
    QStringList lista = etiqueta.semLugar.mid(0, kMaisLinhasSemLugar);
    if (etiqueta.semLugar.size() > kMaisLinhasSemLugar)
        lista << QString("... and %1 more").arg(etiqueta.semLugar.size() - kMaisLinhasSemLugar);
    QPainterPath faixa;
    if (!lista.isEmpty()) faixa = marcador(lista, letra, QPointF(0, comprimento + letra / 2));
    const int altura = lista.isEmpty() ? comprimento : comprimento + static_cast<int>(std::ceil(faixa.boundingRect().height() + letra));
    const int larguraImagem = std::max(largura, static_cast<int>(std::ceil(std::min(faixa.boundingRect().right(), double(kMaiorLado)))));

    QImage imagem(larguraImagem, altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    // A printer's dots are on or off: no smoothing, so bars and modules keep their exact widths.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setClipRect(QRect(0, 0, largura, comprimento));
    for (const Desenho& d : etiqueta.desenhos) {
        switch (d.tinta) {
        case Desenho::Tinta::Preta: p.setBrush(Qt::black); break;
        case Desenho::Tinta::Branca: p.setBrush(Qt::white); break;
        case Desenho::Tinta::Marcador: p.setBrush(kVermelho); break;
        case Desenho::Tinta::Inversa:
            // White XOR the paper is black, white XOR black is white: the field reverses what is under it.
            p.setBrush(Qt::white);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        }
        p.drawPath(d.forma);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!faixa.isEmpty()) {
        p.setClipping(false);
        p.setBrush(kVermelho);
        p.drawPath(faixa);
    }
    p.end();
    return imagem;
}

}  // namespace zpl
