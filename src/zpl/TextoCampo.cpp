#include "zpl/TextoCampo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QTransform>
#include <algorithm>

namespace zpl {

namespace {

// Outlines are made at one large size and scaled, so sizes between whole pixels stay exact.
constexpr int kTamanhoReferencia = 1000;

// The printer's scalable font 0 is a bold condensed sans; its bitmap fonts are drawn with it too,
// at their own default heights.
QFont fonteReferencia() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStretch(QFont::Condensed);
    f.setWeight(QFont::Bold);
    f.setPixelSize(kTamanhoReferencia);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double alturaPadrao(char nome) {
    switch (nome) {
    case 'A': return 9;
    case 'B': return 11;
    case 'C':
    case 'D': return 18;
    case 'E': return 28;
    case 'F': return 26;
    case 'G': return 60;
    case 'H': return 21;
    default: return 15;
    }
}

// Words into lines no wider than the block; a word wider than the block keeps a line of its own.
QStringList quebrar(const QString& texto, const BlocoCampo& bloco, const QFontMetricsF& m, double escalaX) {
    QStringList linhas;
    // "\&" is the block's line break.
    for (const QString& paragrafo : texto.split(QStringLiteral("\\&"))) {
        QString linha;
        for (const QString& palavra : paragrafo.split(' ', Qt::SkipEmptyParts)) {
            const QString tentativa = linha.isEmpty() ? palavra : linha + ' ' + palavra;
            const double recuo = linhas.isEmpty() ? 0 : bloco.recuo;
            if (!linha.isEmpty() && m.horizontalAdvance(tentativa) * escalaX + recuo > bloco.largura) {
                linhas << linha;
                linha = palavra;
            } else {
                linha = tentativa;
            }
        }
        linhas << linha;
    }
    return linhas;
}

}  // namespace

TextoDesenhado desenharTexto(const QString& texto, const FonteCampo& fonte, const BlocoCampo& bloco) {
    const QFont f = fonteReferencia();
    const QFontMetricsF m(f);
    double altura = fonte.altura > 0 ? fonte.altura : (fonte.largura > 0 ? fonte.largura : alturaPadrao(fonte.nome));
    const double largura = fonte.largura > 0 ? fonte.largura : altura;
    // The field's height is the character cell, ascender to descender.
    const double escalaY = altura / (m.ascent() + m.descent());
    const double escalaX = escalaY * largura / altura;
    const QTransform escala = QTransform::fromScale(escalaX, escalaY);

    const QStringList linhas = bloco.ativo ? quebrar(texto, bloco, m, escalaX) : QStringList{texto};
    const int ultima = bloco.ativo ? std::max(1, bloco.linhas) - 1 : 0;
    TextoDesenhado r;
    double topoTinta = 0;
    bool primeira = true;
    for (int k = 0; k < linhas.size(); ++k) {
        const QString& linha = linhas[k];
        QPainterPath p;
        p.addText(0, 0, f, linha);
        p = escala.map(p);
        if (p.isEmpty()) continue;
        const QRectF tinta = p.boundingRect();
        // The printer puts the top of the characters at the field's origin.
        if (primeira) topoTinta = -tinta.top();
        primeira = false;
        // Lines past the block's last are printed over it, as the printer does.
        const double y = topoTinta + std::min(k, ultima) * (altura + bloco.espaco);
        double x = -tinta.left();
        if (bloco.ativo) {
            const double avanco = m.horizontalAdvance(linha) * escalaX;
            if (bloco.justificacao == 'C') x = (bloco.largura - avanco) / 2;
            else if (bloco.justificacao == 'R') x = bloco.largura - avanco;
            else if (k > 0) x += bloco.recuo;
        }
        r.forma.addPath(p.translated(x, y));
    }
    r.linhaBase = topoTinta;
    const QRectF caixa = r.forma.boundingRect();
    r.tamanho = QSizeF(bloco.ativo ? std::max(bloco.largura, caixa.right()) : std::max(0.0, caixa.right()),
                       std::max(0.0, caixa.bottom()));
    return r;
}

}  // namespace zpl
