#include "station/LeituraNumero.h"

#include <stdexcept>

#include "devices/TextoParaNumero.h"

namespace station {

double lerNumero(const QString& texto) {
    if (texto.trimmed().isEmpty()) return 0;
    const std::optional<double> v = devices::TextoParaReal(texto);
    if (!v) throw std::runtime_error(("'" + texto + "' não é um número válido").toStdString());
    return *v;
}

}  // namespace station
