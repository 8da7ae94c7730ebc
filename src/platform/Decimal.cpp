#include "Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr int kSignificant = 15;
constexpr int kMaxExponent = 100000;  // beyond any double; keeps the arithmetic in int range

}  // namespace

void Decimal::normalize() {
    const auto first = digits_.find_first_not_of('0');
    if (first == std::string::npos) {
        digits_.clear();
        point_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, first);
    point_ -= static_cast<int>(first);
    digits_.erase(digits_.find_last_not_of('0') + 1);
}

Decimal Decimal::fromDouble(double v) {
    Decimal d;
    if (std::isnan(v)) {
        d.kind_ = Kind::NaN;
        return d;
    }
    d.negative_ = v < 0;
    if (std::isinf(v)) {
        d.kind_ = Kind::Infinite;
        return d;
    }
    if (v == 0) return Decimal();
    // to_chars ignores the C locale, which QCoreApplication sets from the environment.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 kSignificant - 1);  // d.dddddddddddddde+XX
    const char* p = buf;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits_ += *p;
    }
    // to_chars does not terminate the text: read the exponent within its bounds.
    int exp = 0;
    if (p != r.ptr) {
        const char* e = p + 1;
        if (e != r.ptr && *e == '+') ++e;
        std::from_chars(e, r.ptr, exp);
    }
    d.point_ = exp + 1;
    d.normalize();
    return d;
}

Decimal Decimal::fromInt(std::int64_t v) {
    Decimal d;
    d.negative_ = v < 0;
    const std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    d.digits_ = std::to_string(u);
    d.point_ = static_cast<int>(d.digits_.size());
    d.normalize();
    return d;
}

std::optional<Decimal> Decimal::fromText(const QString& text, QChar decimal) {
    const QString s = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(s.size());
    Decimal d;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) d.negative_ = s[i++] == u'-';
    int intCount = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            d.digits_ += c.toLatin1();
            if (!point) ++intCount;
            any = true;
        } else if (!point && (c == u'.' || c == decimal)) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return std::nullopt;
    long exp = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) negExp = s[i++] == u'-';
        bool expDigits = false;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            exp = std::min<long>(exp * 10 + (s[i].unicode() - u'0'), kMaxExponent);
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
        if (negExp) exp = -exp;
    }
    if (i != n) return std::nullopt;
    d.point_ = intCount + static_cast<int>(exp);
    d.normalize();
    return d;
}

std::optional<long> Decimal::keptDigits(int places) const {
    if (!isFinite() || digits_.empty()) return std::nullopt;
    const long keep = static_cast<long>(point_) + places;
    if (keep >= static_cast<long>(digits_.size())) return std::nullopt;
    return keep;
}

Decimal Decimal::rounded(int places) const {
    const auto keep = keptDigits(places);
    if (!keep) return *this;
    if (*keep < 0) return Decimal();
    Decimal r = *this;
    const bool up = digits_[*keep] >= '5';
    r.digits_.resize(*keep);
    if (up) {
        long i = *keep - 1;
        while (i >= 0 && r.digits_[i] == '9') r.digits_[i--] = '0';
        if (i < 0) {
            r.digits_.insert(r.digits_.begin(), '1');
            ++r.point_;
        } else {
            ++r.digits_[i];
        }
    }
    r.normalize();
    return r;
}

Decimal Decimal::truncated(int places) const {
    const auto keep = keptDigits(places);
    if (!keep) return *this;
    if (*keep <= 0) return Decimal();
    Decimal r = *this;
    r.digits_.resize(*keep);
    r.normalize();
    return r;
}

Decimal Decimal::shifted(int places) const {
    Decimal r = *this;
    if (isFinite() && !digits_.empty())
        r.point_ = std::clamp(point_ + places, -kMaxExponent, kMaxExponent);
    return r;
}

Decimal Decimal::abs() const {
    Decimal r = *this;
    r.negative_ = false;
    return r;
}

double Decimal::toDouble() const {
    if (kind_ == Kind::NaN) return std::numeric_limits<double>::quiet_NaN();
    if (kind_ == Kind::Infinite)
        return negative_ ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    if (digits_.empty()) return 0.0;
    const std::string s = "0." + digits_ + "e" + std::to_string(point_);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = point_ > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative_ ? -v : v;
}

std::optional<std::int64_t> Decimal::toInt() const {
    if (!isFinite() || fracLength() > 0 || point_ > 19) return std::nullopt;
    if (digits_.empty()) return 0;
    const std::string s = intDigits();
    std::uint64_t u = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), u).ec != std::errc()) return std::nullopt;
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (u > limit + (negative_ ? 1 : 0)) return std::nullopt;
    return negative_ ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u);
}

std::string Decimal::intDigits() const {
    if (point_ <= 0 || digits_.empty()) return {};
    const auto size = static_cast<int>(digits_.size());
    std::string s = digits_.substr(0, std::min(point_, size));
    if (point_ > size) s.append(point_ - size, '0');
    return s;
}

std::string Decimal::fracDigits(int count) const {
    std::string s;
    s.reserve(std::max(count, 0));
    for (int k = 0; k < count; ++k) {
        const long idx = static_cast<long>(point_) + k;
        s += idx >= 0 && idx < static_cast<long>(digits_.size()) ? digits_[idx] : '0';
    }
    return s;
}

int Decimal::fracLength() const {
    return std::max(0, static_cast<int>(digits_.size()) - point_);
}

int Decimal::exponent() const { return point_ - 1; }

}  // namespace platform
