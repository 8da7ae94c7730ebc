#pragma once
// Text to number with the process's number format (its decimal separator), the way the plant's
// programs read numbers typed by people or sent by devices.
#include <QChar>
#include <QString>
#include <optional>

namespace devices {

// Strict reading: blanks around, an optional sign, digits with at most one `decimal`, an
// optional exponent ("1E3"). No thousands separators. Empty when the text is no finite number.
std::optional<double> TextoParaReal(const QString& texto, QChar decimal);
// The same with the current decimal separator.
std::optional<double> TextoParaReal(const QString& texto);

// With "," as the decimal separator every "." is taken for a thousands separator and dropped
// ("1.234" is 1234). A text that is no number gives `padrao`.
double TextoParaNumero(const QString& texto, double padrao);

}  // namespace devices
