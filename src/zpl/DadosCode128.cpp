/*
 * Turns Code 128 field data into zint's input, resolving the two-character '>' codes. Mode D data
 * that opens with a parenthesis passes unchanged; other data is split at its FNC1 marks and
 * becomes GS1-128 elements or plain Code 128.
 */
#include "zpl/DadosCode128.h"

#include <zint.h>

#include <QList>

#include "zpl/ComandoInvalido.h"
#include "zpl/ElementosGs1.h"

namespace zpl {

EntradaSimbolo dadosCode128(const QByteArray& dados, char modo) {
    EntradaSimbolo e;
    if (modo == 'D' && dados.startsWith('(')) {
        e.simbologia = BARCODE_GS1_128;
        e.modo = GS1_MODE | GS1PARENS_MODE;
        e.dados = dados;
        return e;
    }
    // Subsets are zint's choice: they change the bars, not the data read back.
    QList<QByteArray> campos{QByteArray()};
    bool gs1 = modo == 'D';
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const char c = dados[i];
        // A '>' that ends the data has no code after it and stays literal.
        if (c != '>' || i + 1 >= dados.size()) {
            campos.back() += c;
            continue;
        }
        const char k = dados[++i];
        switch (k) {
        case '<':
        case '0': campos.back() += '>'; break;
        case '=': campos.back() += '~'; break;
        case '5': case '6': case '7': case '9': case ':': case ';': break;
        case '8':
            // Subset codes add nothing to the field, so in ">;>80112" the >8 still counts as
            // first: it sets gs1 without opening a field, leaving "0112". Under gs1, >8 starts a
            // new field.
            if (!gs1 && campos.size() == 1 && campos.back().isEmpty())
                gs1 = true;
            else if (gs1)
                campos.append(QByteArray());
            else
                throw ComandoInvalido{QStringLiteral("an FNC1 (>8) is drawn only at the start of the data")};
            break;
        default:
            throw ComandoInvalido{QString("invocation code >%1 is not drawn").arg(QChar::fromLatin1(k))};
        }
    }
    if (gs1) {
        e.simbologia = BARCODE_GS1_128;
        e.modo = GS1_MODE | GS1NOCHECK_MODE;
        e.dados = elementosGs1(campos);
    } else {
        e.simbologia = BARCODE_CODE128;
        e.modo = DATA_MODE;
        // Fields are appended only under gs1, so the first one holds all the data here.
        e.dados = campos.front();
    }
    return e;
}

}  // namespace zpl
