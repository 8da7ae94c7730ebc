/*
 * Splits a fixed-position reading string into fields and checks the numeric ones.
 */
#include "station/Leitura.h"

namespace station {

Leitura Leitura::doTexto(const QString& texto) {
    Leitura l;
    l.texto = texto;
    // Offsets are zero-based; 21 and 24 are skipped. A short text raises no error, it just leaves
    // later fields short or empty.
    l.produto = texto.mid(0, 9);
    l.preEtiqueta = texto.mid(9, 10);
    l.temperatura = texto.mid(19, 1);
    l.tipoLinha = texto.mid(20, 1);
    l.pecas = texto.mid(22, 2);
    l.gramas = texto.mid(25);
    const qsizetype g = l.gramas.indexOf(QLatin1Char('g'));
    if (g >= 0) l.gramas.remove(g, 1);
    return l;
}

bool Leitura::camposNumericos(const QString& texto) {
    const QString campos = texto.left(19);
    if (campos.size() < 19) return false;
    // Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : campos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

Leitura Leitura::falha(const ErroCaixa& erro, const QString& texto) {
    Leitura l = doTexto(texto);
    l.erro = erro;
    return l;
}

}  // namespace station
