#include "sql/sqlite/OracleNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "sql/Error.h"

namespace sql::oracle {
namespace {

constexpr int kSignificant = 15;
constexpr int kMaxExponent = 100000;  // beyond any double; keeps the arithmetic in int range

[[noreturn]] void invalidNumber() { throw Error(QStringLiteral("ORA-01722: invalid number")); }
[[noreturn]] void invalidModel() {
    throw Error(QStringLiteral("ORA-01481: invalid number format model"));
}

// A parsed number format model.
struct Model {
    enum class Special { None, TextMinimum, TextScientific, Roman, Hex };
    enum class Sign { Auto, Leading, Trailing, Minus, Brackets };

    Special special = Special::None;
    Sign sign = Sign::Auto;
    bool fm = false;
    bool blankZero = false;
    bool scientific = false;
    bool lower = false;   // rn, x
    QString currency;     // $, L, C, U, printed before the digits
    std::string intElems; // '9', '0', 'G', ','
    std::string fracElems;
    bool hasDecimal = false;
    bool decimalIsD = false;
    int shift = 0;        // digits after V
    int hexDigits = 0;
    bool hexZeros = false;

    int digitCount() const {
        return static_cast<int>(std::count_if(intElems.begin(), intElems.end(),
                                              [](char c) { return c == '9' || c == '0'; }));
    }
    int width() const {
        if (special == Special::Hex) return hexDigits + (fm ? 0 : 1);
        if (special == Special::Roman) return 15;
        int w = static_cast<int>(intElems.size() + fracElems.size()) + (hasDecimal ? 1 : 0) +
                static_cast<int>(currency.size()) + (scientific ? 4 : 0);
        return w + (sign == Sign::Brackets ? 2 : 1);
    }
};

bool startsWithCi(const QString& s, int at, const char* word) {
    for (int k = 0; word[k]; ++k) {
        if (at + k >= s.size() || s[at + k].toUpper() != QLatin1Char(word[k])) return false;
    }
    return true;
}

std::optional<Model> parseModel(const QString& f, const NumericChars& nls) {
    Model m;
    const int n = static_cast<int>(f.size());
    bool digits = false, afterV = false, ended = false, hex = false;
    int i = 0;
    if (n == 0) return std::nullopt;
    while (i < n) {
        if (ended) return std::nullopt;
        if (startsWithCi(f, i, "FM")) {
            if (m.fm || digits) return std::nullopt;
            m.fm = true;
            i += 2;
            continue;
        }
        if (startsWithCi(f, i, "TM")) {
            if (digits || !m.currency.isEmpty() || m.sign != Model::Sign::Auto) return std::nullopt;
            i += 2;
            m.special = Model::Special::TextMinimum;
            if (i < n && f[i] == u'9') {
                ++i;
            } else if (i < n && f[i].toUpper() == u'E') {
                m.special = Model::Special::TextScientific;
                ++i;
            }
            return i == n ? std::optional<Model>(m) : std::nullopt;
        }
        if (startsWithCi(f, i, "RN")) {
            if (digits || i + 2 != n) return std::nullopt;
            m.special = Model::Special::Roman;
            m.lower = f[i].isLower();
            return m;
        }
        if (startsWithCi(f, i, "EEEE")) {
            if (!digits || m.scientific || afterV || hex) return std::nullopt;
            m.scientific = true;
            i += 4;
            continue;
        }
        if (startsWithCi(f, i, "MI") || startsWithCi(f, i, "PR")) {
            if (!digits || m.sign != Model::Sign::Auto || hex) return std::nullopt;
            m.sign = f[i].toUpper() == u'M' ? Model::Sign::Minus : Model::Sign::Brackets;
            ended = true;
            i += 2;
            continue;
        }
        const char c = f[i].toUpper().toLatin1();
        if (hex && c != 'X') return std::nullopt;
        if (m.scientific && c != 'S') return std::nullopt;
        switch (c) {
        case 'S':
            if (m.sign != Model::Sign::Auto) return std::nullopt;
            if (!digits && !m.hasDecimal) {
                m.sign = Model::Sign::Leading;
            } else {
                m.sign = Model::Sign::Trailing;
                ended = true;
            }
            break;
        case '9':
        case '0':
            digits = true;
            if (m.hasDecimal) {
                m.fracElems += c;
            } else {
                m.intElems += c;
                if (afterV) ++m.shift;
            }
            break;
        case 'G':
        case ',':
            if (!digits || m.hasDecimal || afterV) return std::nullopt;
            m.intElems += c;
            break;
        case 'D':
        case '.':
            if (m.hasDecimal || afterV) return std::nullopt;
            m.hasDecimal = true;
            m.decimalIsD = c == 'D';
            break;
        case 'V':
            if (afterV || m.hasDecimal) return std::nullopt;
            afterV = true;
            break;
        case 'B':
            m.blankZero = true;
            break;
        case '$':
        case 'L':
        case 'C':
        case 'U':
            if (!m.currency.isEmpty()) return std::nullopt;
            m.currency = c == '$' ? QStringLiteral("$") : c == 'C' ? QStringLiteral("USD") : nls.currency;
            break;
        case 'X':
            if (!hex) {
                // Only zeros (and FM) may come before X.
                if (m.hasDecimal || afterV || m.blankZero || !m.currency.isEmpty() ||
                    m.sign != Model::Sign::Auto ||
                    m.intElems.find_first_not_of('0') != std::string::npos)
                    return std::nullopt;
                hex = true;
                m.special = Model::Special::Hex;
                m.hexZeros = !m.intElems.empty();
                m.hexDigits = static_cast<int>(m.intElems.size());
                m.lower = f[i] == u'x';
            }
            digits = true;
            ++m.hexDigits;
            break;
        default:
            return std::nullopt;
        }
        ++i;
    }
    if (!digits) return std::nullopt;
    return m;
}

Model requireModel(const QString& fmt, const NumericChars& nls) {
    auto m = parseModel(fmt, nls);
    if (!m) invalidModel();
    return *m;
}

QString hashes(int n) { return QString(std::max(n, 1), u'#'); }

QString exponentText(int e) {
    QString s = QString::number(std::abs(e));
    if (s.size() < 2) s.prepend(u'0');
    return QStringLiteral("E") + (e < 0 ? u'-' : u'+') + s;
}

// Mantissa with one integer digit, rounded to `fracDigits` (-1: every significant digit).
QString scientific(const Decimal& a, int fracDigits, bool point, QChar decimal) {
    int e = a.isZero() ? 0 : a.exponent();
    Decimal m = a.shifted(-e);
    if (fracDigits >= 0) {
        m = m.rounded(fracDigits);
        if (m.intDigits().size() > 1) {
            ++e;
            m = a.shifted(-e).rounded(fracDigits);
        }
    }
    const int frac = fracDigits >= 0 ? fracDigits : m.fracLength();
    QString s = QString::fromStdString(m.isZero() ? std::string("0") : m.intDigits());
    if (point && (frac > 0 || fracDigits >= 0)) s += decimal;
    s += QString::fromStdString(m.fracDigits(frac));
    return s + exponentText(e);
}

QString roman(std::int64_t v, bool lower) {
    static const std::pair<int, const char*> table[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},   {4, "IV"},  {1, "I"}};
    QString s;
    for (const auto& [value, text] : table) {
        while (v >= value) {
            s += QLatin1String(text);
            v -= value;
        }
    }
    return lower ? s.toLower() : s;
}

QString formatSpecial(const Decimal& value, const Model& m, const NumericChars& nls) {
    if (m.special == Model::Special::TextMinimum) return plainText(value, nls.decimal);
    if (!value.isFinite()) return hashes(m.width());
    if (m.special == Model::Special::TextScientific) {
        return (value.isNegative() ? QStringLiteral("-") : QString()) +
               scientific(value.abs(), -1, true, nls.decimal);
    }
    const auto whole = value.rounded(0).toInt();
    if (m.special == Model::Special::Roman) {
        if (!whole || *whole < 1 || *whole > 3999) return hashes(m.width());
        const QString s = roman(*whole, m.lower);
        return m.fm ? s : s.rightJustified(15);
    }
    // Hex: non-negative integers only.
    if (!whole || *whole < 0) return hashes(m.width());
    QString s = QString::number(*whole, 16);
    s = m.lower ? s.toLower() : s.toUpper();
    if (s.size() > m.hexDigits) return hashes(m.hexDigits + 1);
    if (m.hexZeros) s = s.rightJustified(m.hexDigits, u'0');
    return m.fm ? s : s.rightJustified(m.hexDigits + 1);
}

}  // namespace

// ---- Decimal ----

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
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 kSignificant - 1);
    const std::string s(buf, r.ptr);  // d.dddddddddddddde+XX
    const auto e = s.find('e');
    int exp = 0;
    const char* expBegin = s.data() + e + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, s.data() + s.size(), exp);
    d.digits_ = s.substr(0, 1) + s.substr(2, e - 2);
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

Decimal Decimal::rounded(int places) const {
    if (!isFinite() || digits_.empty()) return *this;
    const long keep = static_cast<long>(point_) + places;
    if (keep >= static_cast<long>(digits_.size())) return *this;
    if (keep < 0) return Decimal();
    Decimal r = *this;
    const bool up = digits_[keep] >= '5';
    r.digits_.resize(keep);
    if (up) {
        long i = keep - 1;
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
    if (!isFinite() || digits_.empty()) return *this;
    const long keep = static_cast<long>(point_) + places;
    if (keep >= static_cast<long>(digits_.size())) return *this;
    if (keep <= 0) return Decimal();
    Decimal r = *this;
    r.digits_.resize(keep);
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

// ---- NLS ----

NumericChars numericChars(const QString& setting) {
    NumericChars c;
    if (setting.size() >= 2) {
        c.decimal = setting[0];
        c.group = setting[1];
    }
    return c;
}

NumericChars parseNlsParams(const QString& params, NumericChars fallback) {
    const auto bad = [] {
        throw Error(QStringLiteral("ORA-12702: invalid NLS parameter string used in SQL function"));
    };
    NumericChars c = fallback;
    const int n = static_cast<int>(params.size());
    int i = 0;
    while (true) {
        while (i < n && params[i].isSpace()) ++i;
        if (i >= n) break;
        const int nameStart = i;
        while (i < n && (params[i].isLetterOrNumber() || params[i] == u'_')) ++i;
        const QString name = params.mid(nameStart, i - nameStart).toUpper();
        while (i < n && params[i].isSpace()) ++i;
        if (name.isEmpty() || i >= n || params[i] != u'=') bad();
        ++i;
        while (i < n && params[i].isSpace()) ++i;
        QString value;
        if (i < n && (params[i] == u'\'' || params[i] == u'"')) {
            const QChar quote = params[i++];
            const int end = static_cast<int>(params.indexOf(quote, i));
            if (end < 0) bad();
            value = params.mid(i, end - i);
            i = end + 1;
        } else {
            const int start = i;
            while (i < n && !params[i].isSpace()) ++i;
            value = params.mid(start, i - start);
        }
        if (name == u"NLS_NUMERIC_CHARACTERS") {
            if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() ||
                value[1].isDigit() || QStringLiteral("+-<>").contains(value[0]) ||
                QStringLiteral("+-<>").contains(value[1]))
                bad();
            c.decimal = value[0];
            c.group = value[1];
        } else if (name == u"NLS_CURRENCY") {
            c.currency = value;
        } else if (!name.startsWith(u"NLS_")) {
            bad();
        }
    }
    return c;
}

// ---- TO_CHAR / TO_NUMBER ----

QString plainText(const Decimal& value, QChar decimal) {
    if (value.kind() == Decimal::Kind::NaN) return QStringLiteral("Nan");
    if (value.kind() == Decimal::Kind::Infinite)
        return value.isNegative() ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (value.isZero()) return QStringLiteral("0");
    QString s = value.isNegative() ? QStringLiteral("-") : QString();
    s += QString::fromStdString(value.intDigits());
    if (value.fracLength() > 0) {
        s += decimal;
        s += QString::fromStdString(value.fracDigits(value.fracLength()));
    }
    // Oracle's text-minimum form switches to scientific notation beyond 64 characters.
    if (s.size() > 64) {
        return (value.isNegative() ? QStringLiteral("-") : QString()) +
               scientific(value.abs(), -1, true, decimal);
    }
    return s;
}

bool isNumberFormat(const QString& fmt) { return parseModel(fmt, NumericChars()).has_value(); }

QString formatNumber(const Decimal& value, const QString& fmt, const NumericChars& nls) {
    const Model m = requireModel(fmt, nls);
    if (m.special != Model::Special::None) return formatSpecial(value, m, nls);
    if (!value.isFinite()) return hashes(m.width());

    // The sign comes from the value before rounding, as Oracle does.
    const bool negative = value.isNegative();
    const QChar decimal = m.decimalIsD ? nls.decimal : QChar(u'.');
    const int nFrac = static_cast<int>(m.fracElems.size());
    const Decimal a = value.abs().shifted(m.shift);
    QString core;
    if (m.scientific) {
        core = scientific(a, nFrac, m.hasDecimal, decimal);
    } else {
        const Decimal r = a.rounded(nFrac);
        const std::string ints = r.intDigits();
        const int nDigits = m.digitCount();
        if (static_cast<int>(ints.size()) > nDigits) return hashes(m.width());
        if (m.blankZero && r.isZero()) return m.fm ? QString() : QString(m.width(), u' ');

        std::string frac = r.fracDigits(nFrac);
        if (m.fm) {
            // FM drops trailing zeros, but not those a 0 element asks for.
            const auto lastZero = m.fracElems.find_last_of('0');
            const size_t keepAtLeast = lastZero == std::string::npos ? 0 : lastZero + 1;
            size_t keep = frac.size();
            while (keep > keepAtLeast && frac[keep - 1] == '0') --keep;
            frac.resize(keep);
        }
        // Digit positions are shown from the first significant digit or the first 0 element.
        int firstShown = nDigits - static_cast<int>(ints.size());
        int digitIndex = 0;
        for (char e : m.intElems) {
            if (e != '9' && e != '0') continue;
            if (e == '0' && digitIndex < firstShown) firstShown = digitIndex;
            ++digitIndex;
        }
        // A value with no digit to show prints one zero.
        if (firstShown >= nDigits && frac.empty() && nDigits > 0) firstShown = nDigits - 1;

        const std::string full = std::string(nDigits - ints.size(), '0') + ints;
        digitIndex = 0;
        bool started = false;
        for (char e : m.intElems) {
            if (e == '9' || e == '0') {
                if (digitIndex >= firstShown) {
                    core += QLatin1Char(full[digitIndex]);
                    started = true;
                }
                ++digitIndex;
            } else if (started) {
                core += e == 'G' ? nls.group : QChar(u',');
            }
        }
        if (m.hasDecimal) core += decimal;
        core += QString::fromStdString(frac);
    }

    QString prefix, suffix;
    switch (m.sign) {
    case Model::Sign::Auto:
        if (negative) prefix = QStringLiteral("-");
        break;
    case Model::Sign::Leading:
        prefix = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case Model::Sign::Trailing:
        suffix = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case Model::Sign::Minus:
        suffix = negative ? QStringLiteral("-") : m.fm ? QString() : QStringLiteral(" ");
        break;
    case Model::Sign::Brackets:
        if (negative) {
            prefix = QStringLiteral("<");
            suffix = QStringLiteral(">");
        } else if (!m.fm) {
            suffix = QStringLiteral(" ");
        }
        break;
    }
    QString text = prefix + m.currency + core;
    if (!m.fm) text = text.rightJustified(m.width() - static_cast<int>(suffix.size()));
    return text + suffix;
}

Decimal parseFormattedNumber(const QString& text, const QString& fmt, const NumericChars& nls) {
    const Model m = requireModel(fmt, nls);
    QString s = text.trimmed();
    if (m.special == Model::Special::TextMinimum || m.special == Model::Special::TextScientific) {
        auto d = Decimal::fromText(s, nls.decimal);
        if (!d) invalidNumber();
        return *d;
    }
    if (m.special == Model::Special::Roman) invalidModel();
    if (m.special == Model::Special::Hex) {
        if (s.isEmpty() || s.size() > m.hexDigits) invalidNumber();
        bool ok = false;
        const qulonglong v = s.toULongLong(&ok, 16);
        if (!ok || v > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            invalidNumber();
        return Decimal::fromInt(static_cast<std::int64_t>(v));
    }

    bool negative = false;
    if (m.sign == Model::Sign::Brackets && s.startsWith(u'<') && s.endsWith(u'>')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if ((m.sign == Model::Sign::Trailing || m.sign == Model::Sign::Minus) &&
               (s.endsWith(u'-') || s.endsWith(u'+'))) {
        negative = s.endsWith(u'-');
        s.chop(1);
    } else if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    if (!m.currency.isEmpty() && s.startsWith(m.currency)) s.remove(0, m.currency.size());

    const QChar decimal = m.decimalIsD ? nls.decimal : QChar(u'.');
    const bool groupG = m.intElems.find('G') != std::string::npos;
    const bool groupComma = m.intElems.find(',') != std::string::npos;
    std::string plain = negative ? "-" : "";
    int intCount = 0, fracCount = 0;
    bool point = false;
    int i = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            plain += c.toLatin1();
            (point ? fracCount : intCount)++;
        } else if (!point && m.hasDecimal && c == decimal) {
            point = true;
            plain += '.';
        } else if (!point && ((groupG && c == nls.group) || (groupComma && c == u','))) {
            continue;
        } else {
            break;
        }
    }
    QString rest = s.mid(i);
    if (m.scientific && (rest.startsWith(u'E') || rest.startsWith(u'e'))) {
        plain += rest.toStdString();
        rest.clear();
    }
    if (!rest.isEmpty() || intCount + fracCount == 0) invalidNumber();
    if (!m.scientific && (intCount > m.digitCount() || fracCount > static_cast<int>(m.fracElems.size())))
        invalidNumber();
    auto d = Decimal::fromText(QString::fromStdString(plain));
    if (!d) invalidNumber();
    return d->shifted(-m.shift);
}

}  // namespace sql::oracle
