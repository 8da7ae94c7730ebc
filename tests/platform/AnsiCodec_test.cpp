#include <gtest/gtest.h>

#include "platform/AnsiCodec.h"

TEST(AnsiCodec, WritesTheWindows1252CodePage) {
    struct Caso {
        QString texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"Ação", QByteArray("A\xE7\xE3o")},
        {"€ “ok” – œ", QByteArray("\x80 \x93ok\x94 \x96 \x9C")},
        {QString(QChar(0x81)), QByteArray("\x81")},  // undefined codes pass through
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(platform::toAnsi(c.texto), c.bytes);
        EXPECT_EQ(platform::fromAnsi(c.bytes), c.texto);
    }
    // What the code page lacks becomes "?", one per character.
    EXPECT_EQ(platform::toAnsi(QString::fromUtf8("→ \xF0\x9F\x98\x80 Ł")), QByteArray("? ? ?"));
}
