#pragma once
#include <QString>

namespace devices {

// The device path of a serial port as the plant names it: "COM3" is $ESTEIRA_SERIAL_DIR/COM3
// when that variable is set, else /dev/COM3; a name holding "/" is already a path. An empty
// name has no path.
QString CaminhoPortaSerial(const QString& nome);

}  // namespace devices
