/*
 * Resolves a port name to a path by text alone, so the result may name a device that does not
 * exist.
 */
#include "devices/CaminhoPortaSerial.h"

#include <QDir>

namespace devices {

QString CaminhoPortaSerial(const QString& nome) {
    if (nome.isEmpty()) return {};
    if (nome.contains(QLatin1Char('/'))) return nome;
    const QString pasta = qEnvironmentVariable("ESTEIRA_SERIAL_DIR");
    return QDir(pasta.isEmpty() ? QStringLiteral("/dev") : pasta).filePath(nome);
}

}  // namespace devices
