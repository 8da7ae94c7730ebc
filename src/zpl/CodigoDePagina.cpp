#include "zpl/CodigoDePagina.h"

#include "platform/AnsiCodec.h"
#include "zpl/ComandoInvalido.h"

namespace zpl {

CodigoDePagina CodigoDePagina::deCi(int numero) {
    CodigoDePagina c;
    // 0 to 13 are the national variants of the printer's single-byte set; they differ from
    // Latin-1 only in a few symbols the plant's labels do not print.
    if (numero >= 0 && numero <= 13)
        c.tipo_ = Tipo::Latin1;
    else if (numero == 27)
        c.tipo_ = Tipo::Windows1252;  // the register layouts' print files
    else if (numero == 28)
        c.tipo_ = Tipo::Utf8;  // the template labels
    else
        throw ComandoInvalido{QString("character set %1 is not drawn").arg(numero)};
    return c;
}

QString CodigoDePagina::decodificar(const QByteArray& bytes) const {
    switch (tipo_) {
    case Tipo::Utf8: return QString::fromUtf8(bytes);
    case Tipo::Windows1252: return platform::fromAnsi(bytes);
    case Tipo::Latin1: break;
    }
    return QString::fromLatin1(bytes);
}

}  // namespace zpl
