#pragma once
// Sending a label text to a printer.
#include <QString>

namespace labels {

// Sends texto to the printer text porta: a raw job for "GENERIC" (any letter case), the text
// printer for "TSPRN", a network label printer for "tcp://host:port", else porta as a port or
// device path (see caminhoPorta). The text goes as UTF-8 followed by CR LF; a blank text is not
// sent. Throws ErroImpressao "Problemas ao abrir conexão com a porta <porta> da impressora !".
void EnviarTextoImpressora(const QString& texto, const QString& porta);

// A raw job of texto (UTF-8, nothing added) on the first installed printer whose name contains
// nome (any letter case), which becomes the process's current printer; on the current printer
// when none does. False when the job could not be handed to the print system (logged), so that
// a label that never left counts as a failed one.
bool ImprimirRaw(const QString& nome, const QString& texto);

}  // namespace labels
