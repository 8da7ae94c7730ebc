/*
 * Converts numbers to and from the text used in readings.
 */
#include "station/LeituraNumero.h"

#include <stdexcept>

#include "devices/TextoParaNumero.h"
#include "platform/FormatSettings.h"

namespace station {

// Blank text counts as 0, while text that cannot be parsed throws, so callers must be ready for
// the exception.
double lerNumero(const QString& texto) {
    if (texto.trimmed().isEmpty()) return 0;
    const std::optional<double> v = devices::TextoParaReal(texto);
    if (!v) throw std::runtime_error(("'" + texto + "' não é um número válido").toStdString());
    return *v;
}

QString textoGramas(double kg) {
    // Twelve significant digits hide binary rounding noise: 0.0125 kg becomes "12.5", then "12,5"
    // where the decimal separator is a comma.
    QString texto = QString::number(kg * 1000.0, 'g', 12);
    texto.replace(QLatin1Char('.'), platform::formatSettings().decimalSeparator);
    return texto;
}

bool soDigitos(const QString& campo) {
    if (campo.isEmpty()) return false;
    for (const QChar c : campo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace station
