#include "PictureMask.h"

#include "Decimal.h"
#include "FormatSettings.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Token {
    enum Kind { Literal, Zero, Hash, Point, Comma } kind;
    QString text;

    bool isDigit() const { return kind == Zero || kind == Hash; }
};

// One section of a mask, tokenised and measured.
struct Layout {
    std::vector<Token> tokens;
    int decimalIndex = -1;  // token index of the decimal point
    bool grouping = false;
    bool hasDigits = false;
    int intPlaceholders = 0;
    int zeroFill = 0;     // integer width from the first "0"
    int decimals = 0;     // fraction placeholders
    int minDecimals = 0;  // up to the last fraction "0"
};

// Splits at ";" outside quotes.
QStringList splitSections(const QString& mask) {
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

std::vector<Token> tokenize(const QString& section) {
    std::vector<Token> tokens;
    auto literal = [&](const QString& text) {
        if (!tokens.empty() && tokens.back().kind == Token::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({Token::Literal, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0') {
            tokens.push_back({Token::Zero, {}});
        } else if (c == u'#') {
            tokens.push_back({Token::Hash, {}});
        } else if (c == u'.') {
            tokens.push_back({Token::Point, {}});
        } else if (c == u',') {
            tokens.push_back({Token::Comma, {}});
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

Layout parseSection(const QString& section) {
    Layout l;
    l.tokens = tokenize(section);
    const int n = static_cast<int>(l.tokens.size());
    auto digitAt = [&](int i) { return i >= 0 && i < n && l.tokens[i].isDigit(); };
    int firstDigit = -1;
    int lastDigit = -1;
    for (int i = 0; i < n; ++i) {
        if (!l.tokens[i].isDigit()) continue;
        if (firstDigit < 0) firstDigit = i;
        lastDigit = i;
    }
    l.hasDigits = firstDigit >= 0;
    if (!l.hasDigits) return l;
    // A point belongs to the number between placeholders or right before them (".00");
    // elsewhere ("Nr. 000") it is text.
    for (int i = 0; i < n; ++i) {
        if (l.tokens[i].kind != Token::Point) continue;
        if ((i > firstDigit && i < lastDigit) || digitAt(i + 1)) {
            l.decimalIndex = i;
            break;
        }
    }
    bool seenZero = false;
    for (int i = 0; i < n; ++i) {
        const Token& t = l.tokens[i];
        if (t.kind == Token::Comma) {
            l.grouping = true;
        } else if (t.isDigit() && (l.decimalIndex < 0 || i < l.decimalIndex)) {
            ++l.intPlaceholders;
            seenZero = seenZero || t.kind == Token::Zero;
            if (seenZero) ++l.zeroFill;
        } else if (t.isDigit()) {
            ++l.decimals;
            if (t.kind == Token::Zero) l.minDecimals = l.decimals;
        }
    }
    return l;
}

QString literalText(const Layout& l) {
    QString out;
    for (const Token& t : l.tokens) {
        if (t.kind == Token::Literal)
            out += t.text;
        else if (t.kind == Token::Point)
            out += u'.';
        else if (t.kind == Token::Comma)
            out += u',';
    }
    return out;
}

QString render(const Layout& l, const Decimal& d, bool minus, const FormatSettings& fs) {
    QString intText = QString::fromStdString(d.intDigits());
    if (intText.size() < l.zeroFill) intText.prepend(QString(l.zeroFill - intText.size(), u'0'));
    const std::string frac = d.fracDigits(l.decimals);
    int shown = l.minDecimals;
    for (int j = l.decimals - 1; j >= shown; --j) {
        if (frac[j] != '0') {
            shown = j + 1;
            break;
        }
    }

    const qsizetype len = intText.size();
    QString out;
    if (minus) out += u'-';
    auto emitInt = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            out += intText[i];
            const qsizetype fromRight = len - 1 - i;
            if (l.grouping && fromRight > 0 && fromRight % 3 == 0) out += fs.thousandSeparator;
        }
    };

    int intSeen = 0;
    int fracSeen = 0;
    const int n = static_cast<int>(l.tokens.size());
    for (int i = 0; i < n; ++i) {
        const Token& t = l.tokens[i];
        switch (t.kind) {
            case Token::Literal:
                out += t.text;
                break;
            case Token::Comma:
                break;
            case Token::Point:
                if (i != l.decimalIndex) {
                    out += u'.';
                    break;
                }
                if (l.intPlaceholders == 0) emitInt(0, len);  // the integer part is never cut
                if (shown > 0) out += fs.decimalSeparator;
                break;
            case Token::Zero:
            case Token::Hash:
                if (l.decimalIndex < 0 || i < l.decimalIndex) {
                    // Digits are right-aligned on the placeholders; the first one takes the excess.
                    const qsizetype fromRight = l.intPlaceholders - 1 - intSeen;
                    if (intSeen == 0 && len > l.intPlaceholders)
                        emitInt(0, len - l.intPlaceholders);
                    if (fromRight < len) emitInt(len - 1 - fromRight, len - fromRight);
                    ++intSeen;
                } else {
                    if (fracSeen < shown) out += QLatin1Char(frac[fracSeen]);
                    ++fracSeen;
                }
                break;
        }
    }
    return out;
}

}  // namespace

QString formatFloat(const QString& mask, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (mask.isEmpty()) return formatGeneral(value);

    const QStringList sections = splitSections(mask);
    auto sectionAt = [&](int i) -> const QString* {
        return i < sections.size() && !sections[i].isEmpty() ? &sections[i] : nullptr;
    };
    Decimal d = Decimal::fromDouble(value);
    const QString* negativeSection = d.isNegative() ? sectionAt(1) : nullptr;
    Layout layout = parseSection(negativeSection ? *negativeSection : sections[0]);
    if (!layout.hasDigits) return literalText(layout);

    d = d.rounded(layout.decimals);
    bool minus = d.isNegative() && !negativeSection;
    if (d.isZero()) {
        // A value that rounds to zero is written as zero, without a minus.
        minus = false;
        const QString* zeroSection = sectionAt(2);
        if (zeroSection || negativeSection) {
            layout = parseSection(zeroSection ? *zeroSection : sections[0]);
            if (!layout.hasDigits) return literalText(layout);
        }
    }
    return render(layout, d, minus, formatSettings());
}

QString formatGeneral(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Decimal d = Decimal::fromDouble(value);
    if (d.isZero()) return QStringLiteral("0");
    const FormatSettings fs = formatSettings();
    const QString digits = QString::fromStdString(d.digits());
    const int point = d.exponent() + 1;  // digits before the point (0 for 0.5, -1 for 0.05)
    QString out = d.isNegative() ? QStringLiteral("-") : QString();
    if (point >= -4 && point <= 15) {
        const QString intPart = QString::fromStdString(d.intDigits());
        out += intPart.isEmpty() ? QStringLiteral("0") : intPart;
        const int fracCount = std::max<int>(0, static_cast<int>(digits.size()) - point);
        if (fracCount > 0)
            out += fs.decimalSeparator + QString::fromStdString(d.fracDigits(fracCount));
        return out;
    }
    out += digits.front();
    if (digits.size() > 1) out += fs.decimalSeparator + digits.mid(1);
    out += QStringLiteral("E") + QString::number(point - 1);
    return out;
}

}  // namespace platform
