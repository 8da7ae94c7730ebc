#include "sql/sqlite/OracleNumberFormat.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "sql/Error.h"
#include "sql/sqlite/OracleNumberModel.h"

namespace sql::oracle {
namespace {

using numbermodel::invalidModel;
using numbermodel::Model;
using numbermodel::requireModel;

[[noreturn]] void invalidNumber() { throw Error(QStringLiteral("ORA-01722: invalid number")); }

QString hashes(int n) { return QString(std::max(n, 1), u'#'); }

QString exponentText(int e) {
    QString s = QString::number(std::abs(e));
    if (s.size() < 2) s.prepend(u'0');
    return QStringLiteral("E") + (e < 0 ? u'-' : u'+') + s;
}

// Mantissa with one integer digit, rounded to `fracDigits` (-1: every significant digit).
QString scientific(const platform::Decimal& a, int fracDigits, bool point, QChar decimal) {
    int e = a.isZero() ? 0 : a.exponent();
    platform::Decimal m = a.shifted(-e);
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

QString formatSpecial(const platform::Decimal& value, const Model& m, const NumericChars& nls) {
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

QString plainText(const platform::Decimal& value, QChar decimal) {
    if (value.kind() == platform::Decimal::Kind::NaN) return QStringLiteral("Nan");
    if (value.kind() == platform::Decimal::Kind::Infinite)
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

QString formatNumber(const platform::Decimal& value, const QString& fmt, const NumericChars& nls) {
    const Model m = requireModel(fmt, nls);
    if (m.special != Model::Special::None) return formatSpecial(value, m, nls);
    if (!value.isFinite()) return hashes(m.width());

    // The sign comes from the value before rounding, as Oracle does.
    const bool negative = value.isNegative();
    const QChar decimal = m.decimalIsD ? nls.decimal : QChar(u'.');
    const int nFrac = static_cast<int>(m.fracElems.size());
    const platform::Decimal a = value.abs().shifted(m.shift);
    QString core;
    if (m.scientific) {
        core = scientific(a, nFrac, m.hasDecimal, decimal);
    } else {
        const platform::Decimal r = a.rounded(nFrac);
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

platform::Decimal parseFormattedNumber(const QString& text, const QString& fmt,
                                       const NumericChars& nls) {
    const Model m = requireModel(fmt, nls);
    QString s = text.trimmed();
    if (m.special == Model::Special::TextMinimum || m.special == Model::Special::TextScientific) {
        auto d = platform::Decimal::fromText(s, nls.decimal);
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
        return platform::Decimal::fromInt(static_cast<std::int64_t>(v));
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
    auto d = platform::Decimal::fromText(QString::fromStdString(plain));
    if (!d) invalidNumber();
    return d->shifted(-m.shift);
}

}  // namespace sql::oracle
