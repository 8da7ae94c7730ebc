/*
 * Rewrites GS1 element strings with their AIs in brackets. Each part between FNC1s is cut from the
 * left: an element of predefined length ends by count and another may follow it, while one of any
 * other kind runs to the end of its part.
 */
#include "zpl/ElementosGs1.h"

#include "zpl/ComandoInvalido.h"

namespace zpl {

namespace {

// The AIs whose element string has a predefined length (AI included), by their first two
// digits; every other element ends with an FNC1 or the data.
int comprimentoPredefinido(const QByteArray& ai) {
    static const struct {
        const char* prefixo;
        int comprimento;
    } tabela[] = {{"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8}, {"12", 8},
                  {"13", 8},  {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8}, {"19", 8},
                  {"20", 4},  {"31", 10}, {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10},
                  {"41", 16}};
    for (const auto& t : tabela)
        if (ai == t.prefixo) return t.comprimento;
    // 0 means no predefined length.
    return 0;
}

bool digitos(const QByteArray& s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return !s.isEmpty();
}

}  // namespace

QByteArray elementosGs1(const QList<QByteArray>& campos) {
    QByteArray saida;
    for (QByteArray resto : campos) {
        if (resto.isEmpty()) throw ComandoInvalido{QStringLiteral("empty GS1 element between two FNC1")};
        while (!resto.isEmpty()) {
            const QByteArray ai = resto.left(2);
            if (ai.size() < 2 || !digitos(ai)) throw ComandoInvalido{"GS1 element \"" + QString::fromLatin1(resto) + "\" does not start with an AI"};
            const int fixo = comprimentoPredefinido(ai);
            // "011234567890123110ABC" is cut after 16 characters and gives
            // "[01]12345678901231[10]ABC". A fixed element shorter than its length takes what is
            // left. The size is at least 2 here, so the loop moves on.
            const qsizetype tamanho = fixo > 0 && resto.size() > fixo ? fixo : resto.size();
            // Only two digits go in the brackets, even for a longer AI: "3102000123" becomes
            // "[31]02000123".
            saida += '[' + ai + ']' + resto.mid(2, tamanho - 2);
            resto = resto.mid(tamanho);
        }
    }
    return saida;
}

}  // namespace zpl
