#pragma once
// Numeric picture masks: "0" zero-filled digit, "#" digit shown when significant, "." decimal
// separator, "," thousands grouping, quoted text and any other character copied. Up to three
// sections separated by ";" format positive, negative (without an automatic minus) and zero
// values. Separators come from the process format settings.
#include <QString>

namespace platform {

// An empty mask gives formatGeneral(value). NaN and infinities give "NAN", "INF", "-INF".
QString formatFloat(const QString& mask, double value);

// Shortest text with up to 15 significant digits; scientific ("1,5E20", "1E-7") outside
// 0.00001 .. 10^15.
QString formatGeneral(double value);

}  // namespace platform
