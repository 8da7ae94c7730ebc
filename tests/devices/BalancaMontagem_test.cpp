// The frame assembler for network scales: chunks in, whole frames out, never more than it must keep.
#include <gtest/gtest.h>

#include "devices/TBalanca.h"
#include "support/BalancaDemo.h"

using devices::TBalanca;

namespace {

const QString kAntes = QStringLiteral("(antes)");  // the caller's text, to see it kept

struct Chunk {
    QString chunk;
    QString frame;  // kAntes: left as the caller had it
    QString resto;  // what stays in the assembler
};

struct Caso {
    const char* name;
    int tamanhoBuffer;
    int inicio;
    std::vector<Chunk> chunks;
    int fim = 0;
};

}  // namespace

TEST(TBalancaMontagem, Chunks) {
    const QString stx(QChar(2));
    const Caso casos[] = {
        {"frame split over two chunks", 5, '#', {{"ab#12", "", "#12"}, {"345xy", "12345", "xy"}}},
        {"too little to look at", 5, '#', {{"#12", kAntes, "#12"}, {"34", "", "#1234"}, {"5", "12345", ""}}},
        {"two frames in one chunk", 5, '#', {{"#12345#67890", "12345", "#67890"}, {"", "67890", ""}}},
        {"length 25 when not set", 0, '#',
         {{"#" + QString(24, u'a'), "", "#" + QString(24, u'a')}, {"b", QString(24, u'a') + "b", ""}}},
        {"demo network scale", 12, 2,
         {{stx + "ST,0021500kg", "ST,0021500kg", ""},
          {"\r" + stx + "ST,00", kAntes, "\r" + stx + "ST,00"},
          {"21600kg" + stx, "ST,0021600kg", stx}}},
        {"no start character", 5, '#', {{QString(250, u'x'), "", QString(200, u'x')}}},
        {"cap also after a frame", 5, '#', {{"#12345" + QString(300, u'y'), "12345", QString(200, u'y')}}},
        // Without a start character the end character alone frames the text.
        {"end character alone", 12, 0,
         {{"ST,00", "", "ST,00"},
          {"21500kg\r\nST,00", "ST,0021500kg", "\nST,00"},
          {"21600kg\r", "\nST,0021600kg", ""}},
         '\r'},
        {"end character alone, default length", 0, 0, {{"US,0012345kg\r", "US,0012345kg", ""}}, '\r'},
        {"no end character yet", 12, 0, {{QString(250, u'x'), "", QString(200, u'x')}}, '\r'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        TBalanca b;
        b.setTamanhoBuffer(static_cast<std::int16_t>(c.tamanhoBuffer));
        b.setCaracterInicioString(c.inicio);
        b.setCaracterFimString(c.fim);
        for (const Chunk& k : c.chunks) {
            QString frame = kAntes;
            b.geraStringLeitura(k.chunk, frame);
            EXPECT_EQ(frame, k.frame) << k.chunk.toStdString();
            EXPECT_EQ(b.StringSerial(), k.resto) << k.chunk.toStdString();
        }
    }
}

TEST(TBalancaMontagem, FloodWithoutStartCharacterStaysCapped) {
    TBalanca b = balancaDemoRede();
    QString frame;
    b.geraStringLeitura(QString(5 * 1024 * 1024, u'x'), frame);
    EXPECT_EQ(b.StringSerial().size(), 200);
    EXPECT_LT(b.StringSerial().capacity(), 4096);
    const QString chunk(64 * 1024, u'z');
    for (int i = 0; i < 200; ++i) b.geraStringLeitura(chunk, frame);
    EXPECT_EQ(b.StringSerial(), QString(200, u'z'));
    EXPECT_TRUE(frame.isEmpty());

    // A start character at the end of a huge chunk keeps only the frame's beginning.
    b.geraStringLeitura(QString(1024 * 1024, u'y') + QChar(2) + "ST,00", frame);
    EXPECT_EQ(b.StringSerial(), QString(QChar(2)) + "ST,00");
    EXPECT_LT(b.StringSerial().capacity(), 4096);
    b.geraStringLeitura("21500kg", frame);
    EXPECT_EQ(frame, "ST,0021500kg");

    // ... and the decoder reads what the assembler delivers.
    b.processarString(frame);
    EXPECT_DOUBLE_EQ(b.Peso(), 21.5);
    EXPECT_TRUE(b.PesoEstavel());
}

// A frame cut short at the end of one weighing must not be completed by the next window's text.
TEST(TBalancaMontagem, AWeighingWindowStartsWithAnEmptyAssembler) {
    TBalanca b = balancaDemoRede();
    const QString stx(QChar(2));
    QString frame;
    b.geraStringLeitura(stx + "ST,0021500kg" + stx + "ST,00", frame);
    ASSERT_EQ(frame, "ST,0021500kg");
    ASSERT_EQ(b.StringSerial(), stx + "ST,00");
    b.iniciarJanelaPesagem();
    EXPECT_TRUE(b.StringSerial().isEmpty());
    frame.clear();
    b.geraStringLeitura(stx + "ST,0030000kg", frame);
    EXPECT_EQ(frame, "ST,0030000kg");
}
