#pragma once
// Oracle's NUMBER as text: the plain form of TO_CHAR(n), number format models and TO_NUMBER.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace sql::oracle {

// A decimal number the way Oracle holds it. A double is read with 15 significant digits, so that
// 0.1 + 0.2 is .3 and ROUND(1.005, 2) is 1.01 as on a decimal engine; integers are exact.
class Decimal {
public:
    enum class Kind { Finite, Infinite, NaN };

    Decimal() = default;
    static Decimal fromDouble(double v);
    static Decimal fromInt(std::int64_t v);
    // Plain syntax: [sign] digits [decimal digits] [E [sign] digits], blanks around allowed.
    // Either "." or `decimal` separates the fraction.
    static std::optional<Decimal> fromText(const QString& text, QChar decimal = u'.');

    Kind kind() const { return kind_; }
    bool isFinite() const { return kind_ == Kind::Finite; }
    bool isNegative() const { return negative_; }
    bool isZero() const { return isFinite() && digits_.empty(); }

    Decimal rounded(int places) const;    // half away from zero; negative places round tens...
    Decimal truncated(int places) const;  // toward zero
    Decimal shifted(int places) const;    // times 10^places
    Decimal abs() const;

    double toDouble() const;
    std::optional<std::int64_t> toInt() const;  // when integral and in range

    // Digits of the integer part without leading zeros ("" below 1), and the first `count`
    // digits after the decimal point.
    std::string intDigits() const;
    std::string fracDigits(int count) const;
    int fracLength() const;  // significant digits after the point
    int exponent() const;    // of the first significant digit (0 for 1..9, -1 for .1..)
    const std::string& digits() const { return digits_; }

private:
    void normalize();

    Kind kind_ = Kind::Finite;
    bool negative_ = false;
    std::string digits_;  // significant digits, no leading or trailing zeros; empty for zero
    int point_ = 0;       // value = 0.<digits> * 10^point
};

struct NumericChars {
    QChar decimal = u'.';
    QChar group = u',';
    QString currency = QStringLiteral("$");
};

// Session setting such as ".," (decimal then group).
NumericChars numericChars(const QString& setting);
// A TO_CHAR/TO_NUMBER nlsparams text: NLS_NUMERIC_CHARACTERS = ',.' and NLS_CURRENCY = 'R$'
// (single or double quotes); other NLS_ parameters are accepted and ignored.
NumericChars parseNlsParams(const QString& params, NumericChars fallback);

// Oracle's TO_CHAR(n): ".5", "-1234.5", "5"; `decimal` is the session's decimal character.
QString plainText(const Decimal& value, QChar decimal = u'.');

// True when `fmt` is a valid number format model.
bool isNumberFormat(const QString& fmt);
// TO_CHAR(n, fmt): throws sql::Error "ORA-01481" for an invalid model.
QString formatNumber(const Decimal& value, const QString& fmt, const NumericChars& nls);
// TO_NUMBER(text, fmt): throws sql::Error "ORA-01722" when the text does not fit the model.
Decimal parseFormattedNumber(const QString& text, const QString& fmt, const NumericChars& nls);

}  // namespace sql::oracle
