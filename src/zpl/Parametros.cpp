/*
 * Splits a command's parameters at the commas and reads them by position, counted from 0. A
 * missing or blank one gives the caller's default; a bad one throws ComandoInvalido with its
 * position counted from 1, as a reader of the label counts.
 */
#include "zpl/Parametros.h"

#include <cstring>

#include "zpl/ComandoInvalido.h"

namespace zpl {

Parametros::Parametros(const QByteArray& texto) : partes_(texto.split(',')) {
    // Splitting an empty text gives one empty part, which would count as a parameter.
    if (texto.isEmpty()) partes_.clear();
}

bool Parametros::vazio(int i) const { return i >= quantos() || partes_[i].trimmed().isEmpty(); }

// The part comes back as written, spaces included, unlike in the other readers.
QByteArray Parametros::texto(int i) const { return i < quantos() ? partes_[i] : QByteArray(); }

int Parametros::inteiro(int i, int padrao, int minimo, int maximo) const {
    // The default is not held to the range, so callers can pass 0 or -1 to mean "not given".
    if (vazio(i)) return padrao;
    bool ok = false;
    const long long v = partes_[i].trimmed().toLongLong(&ok);
    // A number too long for 64 bits fails the conversion and is refused here too.
    if (!ok || v < minimo || v > maximo)
        throw ComandoInvalido{QString("parameter %1 \"%2\" is not a whole number from %3 to %4")
                                  .arg(i + 1).arg(QString::fromLatin1(partes_[i])).arg(minimo).arg(maximo)};
    return static_cast<int>(v);
}

double Parametros::numero(int i, double padrao, double minimo, double maximo) const {
    if (vazio(i)) return padrao;
    bool ok = false;
    const double v = partes_[i].trimmed().toDouble(&ok);
    // Written as a negated "inside the range" so that NaN, which fails every comparison, is
    // refused.
    if (!ok || !(v >= minimo && v <= maximo))
        throw ComandoInvalido{QString("parameter %1 \"%2\" is not a number from %3 to %4")
                                  .arg(i + 1).arg(QString::fromLatin1(partes_[i])).arg(minimo).arg(maximo)};
    return v;
}

char Parametros::letra(int i, char padrao, const char* aceitas) const {
    if (vazio(i)) return padrao;
    const QByteArray p = partes_[i].trimmed().toUpper();
    // strchr also finds the string's closing zero, so a zero byte would pass as accepted without
    // its own test.
    if (p.size() != 1 || p[0] == 0 || std::strchr(aceitas, p[0]) == nullptr)
        throw ComandoInvalido{QString("parameter %1 \"%2\" is not one of %3")
                                  .arg(i + 1).arg(QString::fromLatin1(partes_[i]), QString::fromLatin1(aceitas))};
    return p[0];
}

}  // namespace zpl
