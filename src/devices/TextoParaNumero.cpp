/*
 * Turns text with a given decimal separator into a double by rebuilding it in C syntax for
 * from_chars, which ignores the locale. The strict forms return nothing unless the whole text is a
 * number; the lenient one returns a fallback instead.
 */
#include "TextoParaNumero.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/FormatSettings.h"

namespace devices {

namespace {

// Only ASCII digits, as each is later cast to a char; QChar::isDigit would also accept other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<double> TextoParaReal(const QString& texto, QChar decimal) {
    qsizetype i = 0;
    qsizetype end = texto.size();
    while (i < end && texto[i] == u' ') ++i;
    while (end > i && texto[end - 1] == u' ') --end;

    // Rebuilt in the C syntax that from_chars reads, whatever the separator.
    std::string c;
    c.reserve(static_cast<size_t>(end - i));
    if (i < end && (texto[i] == u'+' || texto[i] == u'-')) {
        // A plus is dropped because from_chars rejects it at the start, though it accepts one in
        // an exponent.
        if (texto[i] == u'-') c += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const QChar ch = texto[i];
        if (isDigit(ch)) {
            c += static_cast<char>(ch.unicode());
            ++digits;
        } else if (ch == decimal && !point) {
            c += '.';
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < end && (texto[i] == u'e' || texto[i] == u'E')) {
        c += 'e';
        ++i;
        if (i < end && (texto[i] == u'+' || texto[i] == u'-')) c += static_cast<char>(texto[i++].unicode());
        int expDigits = 0;
        for (; i < end && isDigit(texto[i]); ++i, ++expDigits) c += static_cast<char>(texto[i].unicode());
        if (expDigits == 0) return std::nullopt;
    }
    // Leftovers such as the unit in "12kg" or a second separator refuse the whole text.
    if (i != end) return std::nullopt;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), value);
    // Also refuses values a double cannot hold, such as 1e999.
    if (ec != std::errc() || ptr != c.data() + c.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> TextoParaReal(const QString& texto) {
    return TextoParaReal(texto, platform::formatSettings().decimalSeparator);
}

double TextoParaNumero(const QString& texto, double padrao) {
    const QChar decimal = platform::formatSettings().decimalSeparator;
    QString t = texto;
    // With a decimal comma, points count as thousands marks: "1.234,5" gives 1234.5 and "1.234"
    // gives 1234. With another separator nothing is stripped.
    if (decimal == u',') t.remove(u'.');
    return TextoParaReal(t, decimal).value_or(padrao);
}

}  // namespace devices
