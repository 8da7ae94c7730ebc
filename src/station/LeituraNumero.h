#pragma once
// Numbers taken from a box's reading, read with the process's number format. A field that is no
// number is a conversion error (the cycle's general error), as in the plant's other programs.
#include <QString>

namespace station {

// Empty (or blank) reads as 0; anything else that is not a number throws std::runtime_error.
double lerNumero(const QString& texto);

}  // namespace station
