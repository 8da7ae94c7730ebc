/*
 * Splits a field's data into zint's error correction option and the bytes to encode. The
 * three-byte head is checked first, as the rest is read by position; automatic input then passes
 * on what follows, and manual input drops its mode letter and, for bytes, the count.
 */
#include "zpl/DadosQr.h"

#include <zint.h>

#include "zpl/ComandoInvalido.h"

namespace zpl {

EntradaSimbolo dadosQr(const QByteArray& dados) {
    EntradaSimbolo e;
    e.simbologia = BARCODE_QRCODE;
    e.modo = DATA_MODE;
    if (dados.size() < 3 || dados[2] != ',')
        throw ComandoInvalido{QStringLiteral("QR data must start with its level and mode, as \"QA,\"")};
    // zint numbers the levels from 1, the weakest, to 4, the strongest.
    switch (dados[0]) {
    case 'L': e.opcao1 = 1; break;
    case 'M': e.opcao1 = 2; break;
    case 'Q': e.opcao1 = 3; break;
    case 'H': e.opcao1 = 4; break;
    default: throw ComandoInvalido{QString("QR error correction \"%1\" is not H, Q, M or L").arg(QChar::fromLatin1(dados[0]))};
    }
    const QByteArray resto = dados.mid(3);
    if (dados[1] == 'A') {
        e.dados = resto;
        return e;
    }
    if (dados[1] != 'M') throw ComandoInvalido{QString("QR input mode \"%1\" is not A or M").arg(QChar::fromLatin1(dados[1]))};
    // Manual input: one character mode, then the data; bytes carry their count first.
    const char tipo = resto.isEmpty() ? 0 : resto[0];
    // The mode letter is only removed: it is not handed to zint, and the characters are not
    // checked against it.
    if (tipo == 'N' || tipo == 'A') {
        e.dados = resto.mid(1);
    } else if (tipo == 'B') {
        bool ok = false;
        // The count takes four digits after the "B", so the bytes start at 5: "B0003abcd" gives
        // "abc", and what exceeds the count is dropped.
        const int n = resto.mid(1, 4).toInt(&ok);
        if (!ok || resto.size() < 5 + n) throw ComandoInvalido{QStringLiteral("QR byte data shorter than its count")};
        e.dados = resto.mid(5, n);
    } else {
        throw ComandoInvalido{QStringLiteral("QR manual data must be N, A or B")};
    }
    return e;
}

}  // namespace zpl
