#pragma once
// The character sets of ^CI that the program's labels use: how the bytes of a field's data
// become text.
#include <QByteArray>
#include <QString>

namespace zpl {

class CodigoDePagina {
public:
    // ^CI's number; throws ComandoInvalido for a set the preview does not know.
    static CodigoDePagina deCi(int numero);

    QString decodificar(const QByteArray& bytes) const;

private:
    enum class Tipo { Latin1, Windows1252, Utf8 };
    Tipo tipo_ = Tipo::Latin1;
};

}  // namespace zpl
