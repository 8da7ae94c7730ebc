#include "simulators/SimLineOutput.h"

#include <cstdio>

namespace simulators {

void simPrintLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

void simNote(const QString& line) {
    const QByteArray utf8 = "esteira: " + line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fflush(stderr);
}

QString simVisible(const QByteArray& bytes) {
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32)
            out += QStringLiteral("<%1>").arg(QLatin1String(names[c]));
        else if (c < 127 && c != '<')
            out += QChar(c);
        else
            out += QStringLiteral("<%1>").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

}  // namespace simulators
