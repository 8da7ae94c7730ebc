#include "DecimalDigits.h"

#include <charconv>
#include <cmath>

namespace platform {

DecimalDigits DecimalDigits::fromDouble(double value) {
    DecimalDigits d;
    // to_chars ignores the C locale, which QCoreApplication sets from the environment.
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits_.append(*p);
    }
    // to_chars does not terminate the text: read the exponent within its bounds.
    int exponent = 0;
    if (p != res.ptr) {
        const char* e = p + 1;
        if (e != res.ptr && *e == '+') ++e;
        std::from_chars(e, res.ptr, exponent);
    }
    d.pointPos_ = exponent + 1;
    d.negative_ = std::signbit(value);
    d.normalize();
    return d;
}

void DecimalDigits::normalize() {
    while (!digits_.isEmpty() && digits_.back() == '0') digits_.chop(1);
    qsizetype lead = 0;
    while (lead < digits_.size() && digits_[lead] == '0') ++lead;
    digits_.remove(0, lead);
    pointPos_ -= static_cast<int>(lead);
    if (digits_.isEmpty()) {
        negative_ = false;
        pointPos_ = 0;
    }
}

void DecimalDigits::roundToDecimals(int decimals) {
    const qsizetype keep = static_cast<qsizetype>(pointPos_) + decimals;
    if (keep >= digits_.size()) return;
    const bool up = keep >= 0 && digits_[keep] >= '5';
    digits_.truncate(keep < 0 ? 0 : keep);
    if (up) {
        qsizetype i = digits_.size() - 1;
        while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
        if (i >= 0) {
            ++digits_[i];
        } else {
            digits_.prepend('1');
            ++pointPos_;
        }
    }
    normalize();
}

QByteArray DecimalDigits::integerDigits() const {
    if (pointPos_ <= 0) return {};
    QByteArray out = digits_.left(pointPos_);
    if (out.size() < pointPos_) out.append(QByteArray(pointPos_ - out.size(), '0'));
    return out;
}

QByteArray DecimalDigits::fractionDigits(int count) const {
    QByteArray out(count, '0');
    for (int j = 0; j < count; ++j) {
        const qsizetype idx = static_cast<qsizetype>(pointPos_) + j;
        if (idx >= 0 && idx < digits_.size()) out[j] = digits_[idx];
    }
    return out;
}

}  // namespace platform
