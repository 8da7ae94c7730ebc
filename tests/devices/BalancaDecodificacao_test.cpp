// Positional frames: the length gate, the weight field test and the stability rules.
#include <gtest/gtest.h>

#include <cmath>

#include "support/BalancaDemo.h"
#include "devices/TBalanca.h"
#include "platform/FormatSettings.h"

using devices::SomenteNumeros;
using devices::TBalanca;

namespace {

}  // namespace

TEST(TBalanca, NewObjectStartsEmpty) {
    TBalanca b;
    EXPECT_EQ(b.Peso(), 0.0);
    EXPECT_FALSE(b.PesoEstavel());
    EXPECT_FALSE(b.StringProcessada());
    EXPECT_EQ(b.ProtocoloCapturaPeso(), 0);
    EXPECT_EQ(b.TamanhoBuffer(), 0);
    EXPECT_TRUE(b.StringSerial().isEmpty());
}

TEST(TBalanca, DecodesTheDemoFrame) {
    TBalanca b = balancaDemo();
    b.processarString("ST,0021500kg\r");
    EXPECT_DOUBLE_EQ(b.Peso(), 21.5);
    EXPECT_TRUE(b.PesoEstavel());
    EXPECT_TRUE(b.StringProcessada());
    b.processarString("US,0021600kg");
    EXPECT_DOUBLE_EQ(b.Peso(), 21.6);
    EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalanca, LengthGate) {
    struct Case {
        const char* name;
        int tamanhoBuffer;
        QString frame;
        double peso;  // after a first frame that gave 7
        bool processada;
    } cases[] = {
        // Weight field 4..10.
        {"longer frame is cut", 10, "ST,12345678", 1234567, true},
        {"shorter frame keeps the weight", 10, "ST,123456", 7, false},
        {"exact length passes", 10, "ST,1234567", 1234567, true},
        // The line end counts in the length; here it takes the last digit's place, so the field
        // is cut short: a damaged frame.
        {"line end counts in the length", 10, "ST,123456\r", 7, true},
        {"no gate when not set", 0, "ST,12345678", 1234567, true},
        {"empty frame keeps the weight", 10, "", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBalanca b = balancaDemo();
        b.setCasasDecimaisPeso(0);
        b.setTamanhoBuffer(c.tamanhoBuffer);
        b.processarString("ST,0000007");
        ASSERT_EQ(b.Peso(), 7);
        ASSERT_TRUE(b.PesoEstavel());
        b.processarString(c.frame);
        EXPECT_EQ(b.Peso(), c.peso);
        EXPECT_EQ(b.StringProcessada(), c.processada);
        EXPECT_TRUE(b.PesoEstavel());  // the stability of the first frame, or "S" again
    }
}

// Overload, negative, dashed and shortened frames fall back on the window's last good weight;
// at the start of a window there is none, so they give no weight at all.
TEST(TBalanca, DamagedFramesGiveNoWeightInANewWindow) {
    struct Case {
        const char* name;
        QString frame;
        int tamanhoBuffer;
        int protocolo;
    } cases[] = {
        {"negative", "ST,-021500kg", 0, 0},
        {"dashed", "ST,-------kg", 0, 0},
        {"overload", "ST,OL     kg", 0, 0},
        {"field cut short by a lost byte", "ST,002150\r\n", 0, 0},
        {"too short for the length gate", "ST,00", 12, 0},
        {"bracketed frame that is no number", "[--.-]", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBalanca b = balancaDemo();
        b.setTamanhoBuffer(static_cast<std::int16_t>(c.tamanhoBuffer));
        b.setProtocoloCapturaPeso(static_cast<std::int16_t>(c.protocolo));
        b.processarString(c.protocolo == 2 ? "[21.5]" : "ST,0021500kg");  // the box before
        b.processarString(c.protocolo == 2 ? "[21.5]" : "ST,0021500kg");
        b.processarString(c.protocolo == 2 ? "[21.5]" : "ST,0021500kg");
        ASSERT_DOUBLE_EQ(b.Peso(), 21.5);

        b.iniciarJanelaPesagem();
        for (int i = 0; i < 3; ++i) {
            b.processarString(c.frame);
            EXPECT_EQ(b.Peso(), 0) << "frame " << i;
            EXPECT_FALSE(b.PesoEstavel()) << "frame " << i;
            EXPECT_FALSE(b.StringProcessada()) << "frame " << i;
        }
    }
}

TEST(TBalanca, WithinAWindowADamagedFrameKeepsTheWindowsWeight) {
    TBalanca b = balancaDemo();
    b.processarString("ST,0021500kg");
    b.iniciarJanelaPesagem();
    b.processarString("ST,0012000kg");
    for (const QString frame : {"ST,-------kg", "ST,001200\r\n"}) {
        b.processarString(frame);
        EXPECT_DOUBLE_EQ(b.Peso(), 12.0) << frame.toStdString();  // never 1.2, never 21.5
        EXPECT_TRUE(b.PesoEstavel());
    }
}

TEST(TBalanca, ShortFrameRestoresStabilityToo) {
    TBalanca b = balancaDemo();
    b.setTamanhoBuffer(12);
    b.processarString("US,0021500kg");
    ASSERT_FALSE(b.PesoEstavel());
    b.processarString("ST,00");
    EXPECT_FALSE(b.PesoEstavel());
    EXPECT_DOUBLE_EQ(b.Peso(), 21.5);
}

TEST(TBalanca, WeightFieldTest) {
    struct Case {
        QString campo;
        int decimais;
        QChar separador;
        double peso;  // NAN: the previous weight (7) stays
    } cases[] = {
        {"001250", 2, u'.', 12.5},
        {"-00125", 0, u'.', NAN},  // the minus sign fails the digit test
        {"+00125", 0, u'.', NAN},
        {"12,5", 1, u'.', 12.5},
        {"1.234,5", 0, u'.', 12345},
        {"1.234,5", 1, u'.', 1234.5},
        {"1.234,5", 1, u',', 1234.5},
        {"1.2.3", 0, u'.', 12.3},  // a second point is the decimal mark
        {"1.2.3", 0, u',', NAN},   // ... which the current format does not read
        {"1.2.3.4", 0, u'.', NAN},
        {"1,2,3", 0, u'.', NAN},
        {"  1250", 2, u'.', 12.5},  // blanks around the number are fine
        {"12 50", 2, u'.', NAN},
        {"12A50", 2, u'.', NAN},
        {"      ", 0, u'.', NAN},
        {QString(QChar(0)) + "12\xff" "5", 0, u'.', NAN},
        {"0000000", 3, u'.', 0},
        {"1250", -2, u'.', 125000},
        {"1250", -400, u'.', NAN},  // a factor out of range gives no weight
        {"1250", 400, u'.', 0},
        {QString(400, u'9'), 0, u'.', NAN},  // too large for a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campo.toStdString() + " / " + std::to_string(c.decimais) + " / " +
                     QString(c.separador).toStdString());
        platform::FormatSettingsGuard guard;
        platform::setDecimalSeparator(c.separador);
        TBalanca b = balancaDemo();
        b.setTamanhoPeso(static_cast<std::int16_t>(c.campo.size()));
        b.setCasasDecimaisPeso(0);
        b.processarString("ST," + QString("7").rightJustified(c.campo.size(), u'0') + "kg");
        ASSERT_EQ(b.Peso(), 7);
        b.setCasasDecimaisPeso(static_cast<std::int16_t>(c.decimais));
        b.processarString("ST," + c.campo + "kg");
        if (std::isnan(c.peso))
            EXPECT_EQ(b.Peso(), 7);
        else
            EXPECT_DOUBLE_EQ(b.Peso(), c.peso);
        EXPECT_TRUE(std::isfinite(b.Peso()));
    }
}

TEST(TBalanca, PositionsCountWithoutLineEnds) {
    TBalanca b = balancaDemo();
    b.processarString("\r\nST,\r0021500\nkg");
    EXPECT_DOUBLE_EQ(b.Peso(), 21.5);
    EXPECT_TRUE(b.PesoEstavel());

    // A field past the end of the frame is a damaged frame.
    b.setPosicaoInicioPeso(40);
    b.processarString("ST,0030000kg");
    EXPECT_DOUBLE_EQ(b.Peso(), 21.5);
}

TEST(TBalanca, StabilityRulesInTheirOrder) {
    struct Case {
        const char* name;
        int utilizaEstabilizacao;
        int verificacoes;
        bool prt1;
        int posicaoEstab;
        QStringList frames;
        QString esperado;  // per frame: S stable, - not stable
    } cases[] = {
        {"stability character", 1, 0, false, 1, {"ST,0021500kg", "US,0021500kg", "ST,0021500kg"}, "S-S"},
        {"character outside the frame", 1, 0, false, 20, {"ST,0021500kg"}, "-"},
        {"fourth equal weight is stable", 0, 3, false, 1,
         {"ST,0021500kg", "ST,0021500kg", "ST,0021500kg", "ST,0021500kg", "ST,0021500kg"}, "---SS"},
        {"a different weight starts over", 0, 2, false, 1,
         {"ST,0021500kg", "ST,0021500kg", "ST,0021600kg", "ST,0021600kg", "ST,0021600kg"}, "----S"},
        {"no repetition count: never stable", 0, 0, false, 1, {"ST,0021500kg", "ST,0021500kg"}, "--"},
        {"no repetition count, first protocol", 0, 0, true, 1, {"US,0021500kg", "US,0021600kg"}, "SS"},
        {"first protocol beats the character", 1, 0, true, 1, {"US,0021500kg"}, "S"},
        {"character ignored when repetitions decide", 0, 1, false, 1, {"ST,0021500kg", "US,0021500kg"}, "-S"},
        {"neither way", 2, 1, false, 1, {"ST,0021500kg", "ST,0021500kg", "ST,0021500kg"}, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBalanca b = balancaDemo();
        b.setUtilizaEstabilizacaoBalanca(static_cast<std::int16_t>(c.utilizaEstabilizacao));
        b.setQuantidadeVerificacoesPeso(static_cast<std::int16_t>(c.verificacoes));
        b.setUtilizaProtocoloPrt1(c.prt1);
        b.setPosicaoCaracterEstabilizacao(static_cast<std::int16_t>(c.posicaoEstab));
        QString visto;
        for (const QString& f : c.frames) {
            b.processarString(f);
            EXPECT_TRUE(b.StringProcessada());
            visto += b.PesoEstavel() ? u'S' : u'-';
        }
        EXPECT_EQ(visto, c.esperado);
    }
}

TEST(TBalanca, SequenceMode) {
    // Frames "<sequence number> <weight>": the number ends at the first space.
    TBalanca b = balancaDemo();
    b.setFormaEnvioPeso(1);
    b.setPosicaoInicioIndicadorPesagem(1);
    b.setCaracterPesoEstavel("X");  // the sequence makes it stable, not the character
    struct Step {
        QString frame;
        double peso;
        bool estavel;
    } steps[] = {
        {"1 0012500", 0, true},        // a new weighing starts from zero
        {"1 0012500", 12.5, true},     // same number: decoded
        {"1 0012600", 12.6, true},
        {"1 0-12600", 12.6, true},     // damaged weight keeps the previous one
        {"A 0013000", 13.0, true},     // damaged number: taken for the same weighing
        {"12 0014000", 0, true},       // the next weighing
        {"12 0014000", 14.0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame.toStdString());
        b.processarString(s.frame);
        EXPECT_DOUBLE_EQ(b.Peso(), s.peso);
        EXPECT_EQ(b.PesoEstavel(), s.estavel);
        EXPECT_TRUE(b.StringProcessada());
    }
    EXPECT_EQ(b.TamanhoIndicadorPesagem(), 3);
    EXPECT_EQ(b.PosicaoInicioPeso(), 4);
}

TEST(TBalanca, SequenceModeWithoutRepetitionCountIsNotStable) {
    TBalanca b = balancaDemo();
    b.setFormaEnvioPeso(1);
    b.setPosicaoInicioIndicadorPesagem(1);
    b.setUtilizaEstabilizacaoBalanca(0);
    b.processarString("5 0012500");
    EXPECT_TRUE(b.PesoEstavel());
    b.processarString("5 0012500");
    EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
    EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalanca, SomenteNumeros) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"ST,0021500kg", "0021500"},
        {"-1.234,5", "12345"},
        {QString::fromUtf8("١٢٣ 4"), "4"},  // only the ASCII digits
        {QString(QChar(0)) + "9", "9"},
    };
    for (const Case& c : cases) EXPECT_EQ(SomenteNumeros(c.in), c.out) << c.in.toStdString();
}
