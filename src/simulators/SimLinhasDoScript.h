#pragma once
// The messages of a controller's or PLC's script: one per line, as they stand; blank lines
// skipped.
#include <QStringList>

namespace simulators {

// Throws std::runtime_error when the file cannot be read.
QStringList simLinhasDoScript(const QString& arquivo);

}  // namespace simulators
