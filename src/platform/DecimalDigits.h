#pragma once
// A finite double as the decimal digits a person would write (15 significant digits), so that
// rounding works on those digits instead of on the binary value (1.005 rounds to 1.01).
#include <QByteArray>

namespace platform {

class DecimalDigits {
public:
    static DecimalDigits fromDouble(double value);  // value must be finite

    // Half away from zero, on the decimal digits.
    void roundToDecimals(int decimals);

    bool isZero() const { return digits_.isEmpty(); }
    bool negative() const { return negative_; }
    // Digits before the point without leading zeros; empty below 1.
    QByteArray integerDigits() const;
    // Exactly count digits after the point, zero-filled.
    QByteArray fractionDigits(int count) const;
    // Position of the point relative to the first significant digit (1 for 1.5, -1 for 0.015).
    int pointPosition() const { return pointPos_; }
    const QByteArray& significantDigits() const { return digits_; }

private:
    void normalize();

    bool negative_ = false;
    QByteArray digits_;  // no leading or trailing zeros; empty for zero
    int pointPos_ = 0;
};

}  // namespace platform
