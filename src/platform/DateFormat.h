#pragma once
// Date-time formats of the form "dd/mm/yyyy hh:nn:ss": letters are case-insensitive, "m" after
// an hour element means minutes, "/" and ":" are the settings' separators, quoted text is copied.
#include "DateTime.h"

#include <QString>
#include <optional>

namespace platform {

// Elements: d dd ddd dddd ddddd(short date) m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// am/pm a/p ampm c(short date and long time) t(short time) tt(long time). An empty format is "c".
QString formatDateTime(const QString& format, DateTime value);

QString formatShortDate(DateTime value);

// Day, month and year in the order of the short date format, split by the date separator;
// a missing year is the current one, a two-digit year falls within 50 years back of now.
std::optional<DateTime> parseShortDate(const QString& text);

}  // namespace platform
