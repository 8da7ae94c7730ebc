#pragma once
// Numbers taken from a box's reading, read with the process's number format. A field that is no
// number is a conversion error (the cycle's general error), as in the plant's other programs.
#include <QString>

namespace station {

// Empty (or blank) reads as 0; anything else that is not a number throws std::runtime_error.
double lerNumero(const QString& texto);

// Whether a field of a reading is all digits (and not empty): a product or pre-label that is not
// is a failed box, never a conversion error.
bool soDigitos(const QString& campo);

// A weight in kilograms as the reading string carries it: grams, with the process's decimal
// separator, without float noise (21.5 kg is "21500", 12.34 kg is "12340").
QString textoGramas(double kg);

}  // namespace station
