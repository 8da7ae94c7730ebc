#pragma once
// A bar code drawn by libzint: what to encode, and the modules it came out as, in dots.
#include <QByteArray>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

namespace zpl {

// What zint is asked for: a symbology, an input mode and the data as zint reads them.
struct EntradaSimbolo {
    int simbologia = 0;
    int modo = 0;
    QByteArray dados;
    int opcao1 = -1;  // QR: error correction level 1-4
    int opcao2 = 0;   // Data Matrix: symbol size
    int opcao3 = 0;
};

struct Simbolo {
    QPainterPath modulos;  // dark modules, top-left of the symbol at (0, 0)
    QSizeF tamanho;
    QString legenda;       // the human-readable line zint makes ("(01)..." for GS1)
};

// modulo: the narrowest bar, or a matrix module, in dots; alturaBarras: a linear symbol's bar
// height in dots. Throws ComandoInvalido with zint's reason when the data cannot be encoded.
Simbolo gerarSimbolo(const EntradaSimbolo& entrada, double modulo, double alturaBarras = 0);

}  // namespace zpl
