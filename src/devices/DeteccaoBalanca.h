#pragma once
// Finding the serial port a scale actually talks on, and storing it for the scale item.
#include <QString>

#include "devices/TParametrizacaoPeriferico.h"

namespace devices {

class TComPort;

inline const QString kMensagemBalancaNaoLocalizada = QStringLiteral(
    "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!");

// Closes the port, opens it on the named port and waits about 124 ms for data. The port is left
// open on that name. A serial-port failure gives the empty text.
QString LerPortaSerial(TComPort& porta, const QString& nome);
// When the record asks for it, probes the port's current name and then COM1 to COM20 until one
// sends data; a COMn that differs from the configured port is stored for the scale item. The
// port stays open on the last name probed. Errors other than serial-port ones propagate.
void DetectarPortaBalanca(const TParametrizacaoPeriferico& p, TComPort& porta);
// Records the port for the record's scale item in the plant database; database errors propagate.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& p, const QString& porta);

}  // namespace devices
