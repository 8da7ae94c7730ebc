#pragma once
// Handing a print file to the printer, as the label job's steps do: problems are shown to the
// operator through the job's message protocol.
#include <QString>

#include "labels/JobContext.h"

namespace labels {

// Sends the print file's lines, read in the ANSI code page and joined without separators, to
// porta followed by CR LF: a raw job for "GENERIC", the text printer for "TSPRN" and "PRN", a
// network label printer for "tcp://host:port", else a port or device path. 0 = sent (an empty
// file sends nothing), 1 = failed: a missing file silently, anything else with messages at font
// size 20.
int EnviarArquivoPorta(JobContext& job, const QString& arquivo, const QString& porta);

// Hands the print file, byte for byte, to the print spooler as a raw job of impressora, or of
// the current printer when it is empty. 0 = scheduled, else the print system's error code, after
// a message at font size 9.
int EnviarArquivoSpool(JobContext& job, const QString& arquivo, const QString& impressora);

}  // namespace labels
