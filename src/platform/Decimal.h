#pragma once
// A number as the decimal digits a person would write. A double is read with 15 significant
// digits, so that rounding works on those digits instead of on the binary value: 0.1 + 0.2 is
// 0.3 and 1.005 rounds to 1.01. Integers are exact.
#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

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
    bool isNegative() const { return negative_; }  // never for zero
    bool isZero() const { return isFinite() && digits_.empty(); }

    Decimal rounded(int places) const;    // half away from zero; negative places round tens...
    Decimal truncated(int places) const;  // toward zero
    Decimal shifted(int places) const;    // times 10^places
    Decimal abs() const;

    double toDouble() const;
    std::optional<std::int64_t> toInt() const;  // when integral and in range

    // Digits of the integer part without leading zeros ("" below 1), and the first `count`
    // digits after the decimal point, zero-filled.
    std::string intDigits() const;
    std::string fracDigits(int count) const;
    int fracLength() const;  // significant digits after the point
    int exponent() const;    // of the first significant digit (0 for 1..9, -1 for .1..)
    const std::string& digits() const { return digits_; }

private:
    void normalize();
    // Digits left when cutting after `places` decimals; nothing when no digit is cut.
    std::optional<long> keptDigits(int places) const;

    Kind kind_ = Kind::Finite;
    bool negative_ = false;
    std::string digits_;  // significant digits, no leading or trailing zeros; empty for zero
    int point_ = 0;       // value = 0.<digits> * 10^point
};

}  // namespace platform
