/*
 * Turns a closed field into one painted shape appended to the label. A builder chosen by the
 * field's type makes the shape upright at (0, 0), with its size and anchor, and colocacao then
 * turns and moves it into the label's dots. Problems gathered while the commands were read, and a
 * ComandoInvalido thrown while building, both end in colocarMarcador, so the label shows a
 * placeholder where the field would be.
 */
#include "zpl/DesenharCampo.h"

#include <QTransform>
#include <algorithm>

#include "zpl/ComandoInvalido.h"
#include "zpl/DadosCode128.h"
#include "zpl/DadosDataMatrix.h"
#include "zpl/DadosQr.h"
#include "zpl/Marcador.h"
#include "zpl/Simbolo.h"
#include "zpl/TextoCampo.h"

namespace zpl {

namespace {

// A field's shape upright with its box's top-left at (0, 0); ancora is the point ^FT places.
struct Forma {
    QPainterPath caminho;
    QSizeF tamanho;
    // In the upright shape's own coordinates, before any turn; colocacao moves this point to the
    // origin and rotates about it.
    QPointF ancora;
};

// Clockwise degrees, as QTransform turns that way when y grows downwards. An unknown letter counts
// as upright.
double graus(char orientacao) {
    switch (orientacao) {
    case 'R': return 90;
    case 'I': return 180;
    case 'B': return 270;
    default: return 0;
    }
}

// ^FO puts the top-left of the turned box at the origin; ^FT turns the shape about its anchor.
QTransform colocacao(const Campo& campo, const Forma& f, char orientacao) {
    const double x = campo.origem.x(), y = campo.origem.y();
    const double w = f.tamanho.width(), h = f.tamanho.height();
    QTransform t;
    // QTransform applies the last call first: the anchor goes to (0, 0), the shape turns about it,
    // and the result moves to the origin. Another order would swing the shape away from its
    // anchor.
    if (campo.tipografica) {
        t.translate(x, y);
        t.rotate(graus(orientacao));
        t.translate(-f.ancora.x(), -f.ancora.y());
        return t;
    }
    // Turning about (0, 0) throws the box to the negative side of one or both axes, and the shift
    // brings it back. For a 100 x 40 box at (10, 20) turned "R", x runs from -40 to 0 after the
    // turn; moving by 10 + 40 makes it 10 to 50, with y from 20 to 120.
    switch (orientacao) {
    case 'R': t.translate(x + h, y); break;
    case 'I': t.translate(x + w, y + h); break;
    case 'B': t.translate(x, y + w); break;
    default: t.translate(x, y); break;
    }
    t.rotate(graus(orientacao));
    return t;
}

Forma texto(const Campo& campo, const CodigoDePagina& codigo) {
    const TextoDesenhado t = desenharTexto(codigo.decodificar(campo.dados), campo.fonte, campo.bloco);
    // The anchor is the left end of the baseline, so letters with descenders reach below the ^FT
    // point.
    return {t.forma, t.tamanho, QPointF(0, t.linhaBase)};
}

Forma caixa(const OpcoesCaixa& c) {
    // A side is never thinner than the border: a width of 1 with a thickness of 5 is drawn 5 wide.
    const double w = std::max(c.largura, c.espessura), h = std::max(c.altura, c.espessura);
    // Rounding is in eighths of half the shorter side: 8 on a 100 x 50 box gives a radius of 25, a
    // full half circle.
    const double raio = c.arredondamento * std::min(w, h) / 16.0;
    Forma f;
    f.caminho.setFillRule(Qt::OddEvenFill);
    f.caminho.addRoundedRect(QRectF(0, 0, w, h), raio, raio);
    // The inner rectangle becomes a hole through the odd-even fill. Once the two borders meet
    // there is no hole to cut, and the box stays solid.
    if (2 * c.espessura < std::min(w, h)) {
        // A radius smaller by the thickness keeps the border even round the corners; 25 with a
        // thickness of 4 leaves 21 inside.
        const double r = std::max(0.0, raio - c.espessura);
        f.caminho.addRoundedRect(QRectF(c.espessura, c.espessura, w - 2 * c.espessura, h - 2 * c.espessura), r, r);
    }
    f.tamanho = QSizeF(w, h);
    f.ancora = QPointF(0, h);
    return f;
}

Forma code128(const Campo& campo) {
    const OpcoesCode128& o = campo.code128;
    const Simbolo s = gerarSimbolo(dadosCode128(campo.dados, o.modo), o.modulo, o.altura);
    Forma f{s.modulos, s.tamanho, QPointF(0, s.tamanho.height())};
    // The bars alone are the whole shape when no text is asked for or the symbol has none to show.
    if (!o.legenda || s.legenda.trimmed().isEmpty()) return f;
    FonteCampo fonte;
    fonte.altura = std::max(10, 9 * o.modulo);
    const TextoDesenhado t = desenharTexto(s.legenda, fonte, BlocoCampo());
    const double folga = 2.0 * o.modulo;
    // The box is as wide as the wider of bars and text, and the other is centred in it.
    const double largura = std::max(s.tamanho.width(), t.tamanho.width());
    const double xBarras = (largura - s.tamanho.width()) / 2, xTexto = (largura - t.tamanho.width()) / 2;
    QPainterPath p;
    if (o.legendaAcima) {
        const double yBarras = t.tamanho.height() + folga;
        p.addPath(t.forma.translated(xTexto, 0));
        p.addPath(s.modulos.translated(xBarras, yBarras));
        // The anchor stays at the bars' bottom left corner, not the box's, so the text neither
        // lifts nor shifts bars placed by ^FT.
        f.ancora = QPointF(xBarras, yBarras + s.tamanho.height());
    } else {
        p.addPath(s.modulos.translated(xBarras, 0));
        p.addPath(t.forma.translated(xTexto, s.tamanho.height() + folga));
        f.ancora = QPointF(xBarras, s.tamanho.height());
    }
    f.caminho = p;
    f.tamanho = QSizeF(largura, s.tamanho.height() + folga + t.tamanho.height());
    return f;
}

Forma matriz(const Simbolo& s) { return {s.modulos, s.tamanho, QPointF(0, s.tamanho.height())}; }

void colocarMarcador(const Campo& campo, const QStringList& problemas, int dpmm, EtiquetaDesenhada& etiqueta) {
    QStringList linhas = problemas;
    // The data is shown in the frame to help find the field, cut to 60 bytes; it stays out of the
    // notices, which take only the problems.
    if (!campo.dados.isEmpty()) linhas << "^FD" + QString::fromLatin1(campo.dados.left(60));
    etiqueta.desenhos.push_back({marcador(linhas, alturaMarcador(dpmm), campo.origem), Desenho::Tinta::Marcador});
    etiqueta.avisos << problemas;
}

}  // namespace

double alturaMarcador(int dpmm) { return 2.5 * dpmm; }

void desenharCampo(const Campo& campo, const CodigoDePagina& codigo, int dpmm, EtiquetaDesenhada& etiqueta) {
    // Comes before the test for data, so a field with a bad command shows its placeholder even
    // when it has no ^FD.
    if (!campo.problemas.isEmpty()) {
        colocarMarcador(campo, campo.problemas, dpmm, etiqueta);
        return;
    }
    // A field without data prints nothing, boxes aside.
    if (campo.tipo != Campo::Tipo::Caixa && campo.dados.isEmpty()) return;
    try {
        // Nothing is added to the label until the shape is complete, so a throw from a builder
        // leaves no half-drawn field beside its placeholder.
        Forma f;
        char orientacao = 'N';
        switch (campo.tipo) {
        case Campo::Tipo::Texto:
            f = texto(campo, codigo);
            orientacao = campo.fonte.orientacao;
            break;
        case Campo::Tipo::Caixa: f = caixa(campo.caixa); break;
        case Campo::Tipo::Code128:
            f = code128(campo);
            orientacao = campo.code128.orientacao;
            break;
        case Campo::Tipo::DataMatrix: {
            const OpcoesDataMatrix& o = campo.dataMatrix;
            f = matriz(gerarSimbolo(dadosDataMatrix(campo.dados, o.escape, o.linhas, o.colunas), o.modulo));
            orientacao = o.orientacao;
            break;
        }
        case Campo::Tipo::Qr: f = matriz(gerarSimbolo(dadosQr(campo.dados), campo.qr.ampliacao)); break;
        }
        if (f.caminho.isEmpty()) return;
        Desenho d;
        d.forma = colocacao(campo, f, orientacao).map(f.caminho);
        // Reversal wins over a white box: a field with both is painted as Inversa.
        d.tinta = campo.reverso ? Desenho::Tinta::Inversa
                                : (campo.tipo == Campo::Tipo::Caixa && campo.caixa.branca ? Desenho::Tinta::Branca
                                                                                          : Desenho::Tinta::Preta);
        etiqueta.desenhos.push_back(std::move(d));
    } catch (const ComandoInvalido& e) {
        colocarMarcador(campo, {"field not drawn: " + e.motivo}, dpmm, etiqueta);
    }
}

}  // namespace zpl
