#include "sql/sqlite/OracleCall.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <string>

namespace sql::oracle::functions {
namespace {

constexpr std::int64_t kMaxVarchar = 4000;  // Oracle's VARCHAR2 limit in SQL

std::u32string codePoints(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

QString fromCodePoints(const std::u32string& s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

// Windows-1252 bytes 0x80..0x9F, the plant's single-byte character set (0: unassigned).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void pad(Call& c, bool left) {
    if (c.anyNull()) return c.resultNull();
    const double width = c.number(1);
    if (!(width >= 1)) return c.resultNull();
    const auto n = static_cast<size_t>(std::min<double>(std::trunc(width), kMaxVarchar));
    std::u32string s = codePoints(c.text(0));
    if (s.size() >= n) {
        s.resize(n);
        return c.resultText(fromCodePoints(s));
    }
    const std::u32string fill = c.count() == 3 ? codePoints(c.text(2)) : std::u32string(U" ");
    std::u32string padding;
    padding.reserve(n - s.size());
    for (size_t k = 0; padding.size() < n - s.size(); ++k) padding += fill[k % fill.size()];
    c.resultText(fromCodePoints(left ? padding + s : s + padding));
}
void fnLpad(Call& c) { pad(c, true); }
void fnRpad(Call& c) { pad(c, false); }

void fnSubstr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const auto length = static_cast<std::int64_t>(s.size());
    std::int64_t pos = c.integer(1);
    if (pos == 0) pos = 1;
    if (pos < 0) pos += length + 1;
    if (pos < 1 || pos > length) return c.resultNull();
    std::int64_t count = length - pos + 1;
    if (c.count() == 3) {
        const double len = c.number(2);
        if (!(len >= 1)) return c.resultNull();
        count = std::min<double>(count, std::trunc(len));
    }
    c.resultText(fromCodePoints(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count))));
}

void fnInstr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0)), sub = codePoints(c.text(1));
    const std::int64_t pos = c.count() > 2 ? c.integer(2) : 1;
    const std::int64_t occurrence = c.count() > 3 ? c.integer(3) : 1;
    if (occurrence < 1) outOfRange(QByteArray::number(static_cast<qlonglong>(occurrence)).constData());
    const auto length = static_cast<std::int64_t>(s.size()), subLength = static_cast<std::int64_t>(sub.size());
    if (pos == 0 || subLength > length) return c.resultInt(0);
    std::int64_t found = 0;
    if (pos > 0) {
        for (std::int64_t i = pos - 1; i + subLength <= length; ++i) {
            if (s.compare(static_cast<size_t>(i), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInt(i + 1);
        }
    } else {
        // A negative position counts from the end and searches backwards.
        for (std::int64_t i = std::min(length + pos, length - subLength); i >= 0; --i) {
            if (s.compare(static_cast<size_t>(i), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInt(i + 1);
        }
    }
    c.resultInt(0);
}

void fnLength(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_BLOB) return c.resultInt(c.bytes(0));
    c.resultInt(static_cast<std::int64_t>(codePoints(c.text(0)).size()));
}

void fnUpper(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultText(c.text(0).toUpper());
}
void fnLower(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultText(c.text(0).toLower());
}
void fnInitcap(Call& c) {
    if (c.anyNull()) return c.resultNull();
    QString s = c.text(0).toLower();
    bool wordStart = true;
    for (QChar& ch : s) {
        if (wordStart && ch.isLetter()) ch = ch.toUpper();
        wordStart = !ch.isLetterOrNumber();
    }
    c.resultText(s);
}

// TRIM(s [, set]), LTRIM(s [, set]), RTRIM(s [, set]); the set defaults to a blank.
void trimSet(Call& c, bool leading, bool trailing) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const std::u32string set = c.count() == 2 ? codePoints(c.text(1)) : std::u32string(U" ");
    size_t begin = 0, end = s.size();
    if (leading)
        while (begin < end && set.find(s[begin]) != std::u32string::npos) ++begin;
    if (trailing)
        while (end > begin && set.find(s[end - 1]) != std::u32string::npos) --end;
    c.resultText(fromCodePoints(s.substr(begin, end - begin)));
}
void fnTrim(Call& c) { trimSet(c, true, true); }
void fnLtrim(Call& c) { trimSet(c, true, false); }
void fnRtrim(Call& c) { trimSet(c, false, true); }

void fnReplace(Call& c) {
    if (c.isNull(0)) return c.resultNull();
    QString s = c.text(0);
    if (!c.isNull(1)) s.replace(c.text(1), c.count() == 3 && !c.isNull(2) ? c.text(2) : QString());
    c.resultText(s);
}

void fnChr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::int64_t n = c.integer(0);
    if (n < 0 || n > 0xFFFFFFFFLL) outOfRange("n");
    if (n < 256) {
        const char16_t u = n >= 0x80 && n < 0xA0 ? kCp1252High[n - 0x80] : static_cast<char16_t>(n);
        if (n >= 0x80 && u == 0) outOfRange("n");
        return c.resultText(QString(QChar(u)));
    }
    // Above one byte the number holds the character's UTF-8 bytes, as on a Unicode database.
    QByteArray bytes;
    for (std::int64_t v = n; v > 0; v >>= 8) bytes.prepend(static_cast<char>(v & 0xFF));
    const QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter) || s.toUtf8() != bytes) outOfRange("n");
    c.resultText(s);
}

void fnAscii(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const char32_t ch = s[0];
    if (ch < 0x80 || (ch >= 0xA0 && ch < 0x100)) return c.resultInt(ch);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == ch) return c.resultInt(0x80 + k);
    std::int64_t v = 0;
    for (char b : QString::fromUcs4(&ch, 1).toUtf8()) v = (v << 8) | static_cast<unsigned char>(b);
    c.resultInt(v);
}

// Oracle's ||: nulls count as empty text, and an empty result is null.
void fnConcat(Call& c) {
    QString s;
    for (int k = 0; k < c.count(); ++k)
        if (!c.isNull(k)) s += c.text(k);
    c.resultText(s);
}

constexpr Definition kTextFunctions[] = {
    {"lpad", 2, 3, true, fnLpad},
    {"rpad", 2, 3, true, fnRpad},
    {"substr", 2, 3, true, fnSubstr},
    {"instr", 2, 4, true, fnInstr},
    {"length", 1, 1, true, fnLength},
    {"upper", 1, 1, true, fnUpper},
    {"lower", 1, 1, true, fnLower},
    {"initcap", 1, 1, true, fnInitcap},
    {"trim", 1, 2, true, fnTrim},
    {"ltrim", 1, 2, true, fnLtrim},
    {"rtrim", 1, 2, true, fnRtrim},
    {"replace", 2, 3, true, fnReplace},
    {"chr", 1, 1, true, fnChr},
    {"ascii", 1, 1, true, fnAscii},
    {"oconcat", 0, -1, true, fnConcat},
    {"concat", 2, 2, true, fnConcat},
};

}  // namespace

std::span<const Definition> textFunctions() { return kTextFunctions; }

}  // namespace sql::oracle::functions
