/*
 * Stacks the lines of text downwards while tracking the widest, then builds a frame round them and
 * joins both in one path. The work is done at (0, 0) and the text moved to the origin at the end.
 */
#include "zpl/Marcador.h"

#include <algorithm>

#include "zpl/TextoCampo.h"

namespace zpl {

QPainterPath marcador(const QStringList& linhas, double altura, QPointF origem) {
    FonteCampo fonte;
    fonte.altura = altura;
    const double margem = std::max(2.0, altura / 4);
    QPainterPath texto;
    double y = margem;
    double largura = 0;
    for (const QString& linha : linhas) {
        // A blank line is drawn as a space.
        const TextoDesenhado t = desenharTexto(linha.isEmpty() ? QStringLiteral(" ") : linha, fonte, BlocoCampo());
        texto.addPath(t.forma.translated(margem, y));
        largura = std::max(largura, t.tamanho.width());
        y += altura * 1.2;
    }
    const double linha = std::max(1.0, altura / 8);
    // The gap after the last line is taken back: two lines of height 20 end at y = 53, and 53 - 4
    // + 5 makes a frame 54 high.
    const QRectF fora(origem, QSizeF(largura + 2 * margem, y - altura * 0.2 + margem));
    QPainterPath moldura;
    moldura.setFillRule(Qt::OddEvenFill);
    moldura.addRect(fora);
    moldura.addRect(fora.adjusted(linha, linha, -linha, -linha));
    // The copy keeps the odd-even fill, without which the frame would be a solid block hiding the
    // text.
    QPainterPath r = moldura;
    r.addPath(texto.translated(origem));
    return r;
}

}  // namespace zpl
