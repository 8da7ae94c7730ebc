#include "sql/sqlite/OracleNumberModel.h"

#include "sql/Error.h"

namespace sql::oracle {
namespace numbermodel {
namespace {

bool startsWithCi(const QString& s, int at, const char* word) {
    for (int k = 0; word[k]; ++k) {
        if (at + k >= s.size() || s[at + k].toUpper() != QLatin1Char(word[k])) return false;
    }
    return true;
}

}  // namespace

void invalidModel() { throw Error(QStringLiteral("ORA-01481: invalid number format model")); }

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

}  // namespace numbermodel

bool isNumberFormat(const QString& fmt) {
    return numbermodel::parseModel(fmt, NumericChars()).has_value();
}

}  // namespace sql::oracle
