#include "devices/MontadorLinhas.h"

#include <gtest/gtest.h>

using devices::MontadorLinhas;

namespace {

struct Caso {
    const char* nome;
    std::vector<QString> pedacos;  // what arrives, read by read
    QStringList mensagens;         // the messages cut from it, in order
    QString restante;              // what a quiet gap gives at the end
};

TEST(MontadorLinhas, CutsMessagesAtLineEndsAcrossReads) {
    const Caso casos[] = {
        {"one message per read", {"ERRO1\r\n", "ERRO2\r\n"}, {"ERRO1", "ERRO2"}, ""},
        {"two messages in one read", {"A\r\nB\n"}, {"A", "B"}, ""},
        {"a message split over reads", {"0000000010", "000100001R1001%21500g\r", "\n"},
         {"0000000010000100001R1001%21500g"}, ""},
        {"no line end: taken when the peer goes quiet", {"NO LEI", "DO"}, {}, "NO LEIDO"},
        {"empty lines are no messages", {"\r\n\r\n\n"}, {}, ""},
    };
    for (const Caso& c : casos) {
        MontadorLinhas m;
        QStringList recebidas;
        for (const QString& p : c.pedacos) recebidas << m.receber(p);
        EXPECT_EQ(recebidas, c.mensagens) << c.nome;
        EXPECT_EQ(m.esvaziar(), c.restante) << c.nome;
        EXPECT_EQ(m.esvaziar(), QString()) << c.nome << ": a gap empties it";
    }
}

TEST(MontadorLinhas, NoiseWithoutALineEndIsDroppedUpToTheNextLineEnd) {
    MontadorLinhas m(64);
    const QString ruido(1000, QLatin1Char('x'));
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(m.receber(ruido).isEmpty());  // a megabyte
    EXPECT_EQ(m.descartados(), 1000 * 1000);
    // The rest of the noise line goes too; the next message is whole.
    EXPECT_EQ(m.receber(QStringLiteral("yyy\r\nERRO3\r\n")), QStringList{QStringLiteral("ERRO3")});
    // Noise cut short by a quiet gap is not a message either.
    m.receber(QString(100, QLatin1Char('z')));
    EXPECT_EQ(m.esvaziar(), QString());
    EXPECT_EQ(m.receber(QStringLiteral("NO LEIDO\n")), QStringList{QStringLiteral("NO LEIDO")});
}

}  // namespace
