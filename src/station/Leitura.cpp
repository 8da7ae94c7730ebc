/*
 * Cuts a reading string into fields by position and judges them separately. doTexto checks only
 * the length, so damaged fields pass through it until the checks and conversions refuse them.
 * Failed readings take the same path, with their text cut first.
 */
#include "station/Leitura.h"

#include "platform/FormatSettings.h"

namespace station {

namespace {

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool digitos(QStringView campo, qsizetype tamanho) {
    if (campo.size() != tamanho) return false;
    for (const QChar c : campo)
        if (!digito(c)) return false;
    return true;
}

}  // namespace

Leitura Leitura::doTexto(const QString& texto) {
    // The recursion ends here: longaDemais comes back through falha with a cut text, which passes
    // this test.
    if (texto.size() > kTamanhoMaximo) return longaDemais(texto);
    Leitura l;
    l.texto = texto;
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
    return produtoLegivel(texto.mid(0, 9)) && preEtiquetaLegivel(texto.mid(9, 10));
}

Leitura Leitura::falha(const ErroCaixa& erro, const QString& texto) {
    Leitura l = doTexto(cortada(texto));
    l.erro = erro;
    return l;
}

Leitura Leitura::longaDemais(const QString& texto) {
    const QString inicio = cortada(texto);
    return falha(kErro0019.com(inicio), inicio);
}

bool Leitura::produtoLegivel(const QString& campo) { return digitos(campo, 9); }

bool Leitura::preEtiquetaLegivel(const QString& campo) { return digitos(campo, 10); }

std::optional<double> Leitura::pesoGramas() const {
    // Taken from texto because gramas has already lost its "g"; a short text gives an empty view,
    // refused below.
    const QStringView peso = QStringView(texto).mid(qMin<qsizetype>(25, texto.size()));
    if (peso.size() < 2 || peso.back() != QLatin1Char('g')) return std::nullopt;
    const QStringView numero = peso.chopped(1);
    const QChar decimal = platform::formatSettings().decimalSeparator;
    QString c;  // in the C syntax
    bool separador = false;
    for (qsizetype i = 0; i < numero.size(); ++i) {
        const QChar ch = numero[i];
        if (digito(ch)) {
            // With a comma as separator, "12,5g" gives 12.5, while ",5g", "12,g" and "1,2,3g" give
            // nothing.
            c += ch;
        } else if (ch == decimal && !separador && i > 0 && i + 1 < numero.size()) {
            c += QLatin1Char('.');
            separador = true;
        } else {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double gramas = c.toDouble(&ok);
    if (!ok || !qIsFinite(gramas)) return std::nullopt;
    return gramas;
}

std::optional<int> Leitura::quantidadePecas() const {
    if (pecasEmBranco()) return 0;
    if (!digitos(pecas, 2)) return std::nullopt;
    return pecas.toInt();
}

int Leitura::numeroPecas(const QString& campo) {
    const QString t = campo.trimmed();
    // A damaged field counts as 0 here, where quantidadePecas returns nothing.
    for (const QChar c : t)
        if (!digito(c)) return 0;
    return t.isEmpty() ? 0 : t.toInt();
}

}  // namespace station
