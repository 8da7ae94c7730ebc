#pragma once
// What a simulator sends and receives, one line each on stdout, flushed at once so that a test or
// a person sees it as it happens.
#include <QByteArray>
#include <QString>

namespace simulators {

void simPrintLine(const QString& line);
// Notes for the person running it go to stderr.
void simNote(const QString& line);
// Bytes as a readable text: printable ASCII as it is, control bytes by name (<CR>, <STX>) and any
// other byte as its hex value (<FF>).
QString simVisible(const QByteArray& bytes);

}  // namespace simulators
