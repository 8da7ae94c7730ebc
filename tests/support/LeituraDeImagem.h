#pragma once
// What a rendered label shows, read back as a person or a scanner would: bar codes through a
// real decoder, and where the ink is.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QRect>
#include <string>

namespace leitura {

struct Lido {
    bool valido = false;
    std::string texto;         // GS1 separators as the GS character (0x1D)
    std::string simbologia;    // "]C1" for GS1-128, "]d2" for GS1 DataMatrix ...
    ZXing::BarcodeFormat formato = ZXing::BarcodeFormat::None;
};

inline bool escuro(QRgb p) { return qGray(p) < 128; }

// The smallest rectangle holding every dark pixel of the area; empty when there is none.
inline QRect tinta(const QImage& imagem, QRect area = {}) {
    if (area.isNull()) area = imagem.rect();
    area &= imagem.rect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (escuro(imagem.pixel(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

inline Lido decodificar(const QImage& imagem, ZXing::BarcodeFormat formato) {
    // The scanner aimed at what is printed (the decoder's DataMatrix detector misses a small
    // symbol on a wide empty label), with a quiet zone around it as on paper.
    const QRect area = tinta(imagem);
    QImage g(area.width() + 80, area.height() + 80, QImage::Format_Grayscale8);
    g.fill(255);
    for (int y = 0; y < area.height(); ++y) {
        uchar* linha = g.scanLine(y + 40) + 40;
        for (int x = 0; x < area.width(); ++x) linha[x] = escuro(imagem.pixel(area.x() + x, area.y() + y)) ? 0 : 255;
    }
    ZXing::DecodeHints hints;
    hints.setFormats(formato);
    hints.setTryHarder(true);
    const ZXing::ImageView vista(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum,
                                 static_cast<int>(g.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(vista, hints);
    return {r.isValid(), r.text(), r.symbologyIdentifier(), r.format()};
}

// Placeholders are red: dark for a scanner too, so they are counted on their own.
inline int vermelhos(const QImage& imagem) {
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb p = imagem.pixel(x, y);
            n += qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    return n;
}

}  // namespace leitura
