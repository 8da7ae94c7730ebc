#include "platform/AnsiCodec.h"

#include <QList>

namespace platform {
namespace {

// 0x80..0x9F; 0 marks the five codes the code page leaves undefined (they map to C1 controls).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t decode(uchar b) {
    if (b < 0x80 || b >= 0xA0) return b;
    return kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
}

char encode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] ? kHigh[i] == c : (0x80 + i) == static_cast<int>(c)) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // Whole code points, so that a character outside the basic plane gives one "?", not two.
    for (const uint c : text.toUcs4()) out.append(encode(static_cast<char32_t>(c)));
    return out;
}

QString fromAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) out.append(QChar(decode(static_cast<uchar>(b))));
    return out;
}

}  // namespace platform
