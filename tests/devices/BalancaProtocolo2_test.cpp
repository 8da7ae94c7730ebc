// Bracketed frames (capture protocol 2): screening, stability and the confirmation count.
#include <gtest/gtest.h>

#include "devices/TBalanca.h"
#include "platform/FormatSettings.h"

using devices::TBalanca;

namespace {

struct Passo {
    QString frame;
    double peso;
    char processada;  // 'T', 'F' or '?' (not checked)
    char estavel;     // 'S', '-' or '?'
};

void executar(TBalanca& b, std::initializer_list<Passo> passos) {
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.frame.toStdString());
        b.processarString(p.frame);
        EXPECT_DOUBLE_EQ(b.Peso(), p.peso);
        if (p.processada != '?') {
            EXPECT_EQ(b.StringProcessada(), p.processada == 'T');
        }
        if (p.estavel != '?') {
            EXPECT_EQ(b.PesoEstavel(), p.estavel == 'S');
        }
    }
}

TBalanca protocolo2(int utilizaEstabilizacao = 1, int verificacoes = 0) {
    TBalanca b;
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(static_cast<std::int16_t>(utilizaEstabilizacao));
    b.setQuantidadeVerificacoesPeso(static_cast<std::int16_t>(verificacoes));
    return b;
}

}  // namespace

TEST(TBalancaProtocolo2, WeightAcceptedOnItsThirdEqualReading) {
    TBalanca b = protocolo2();
    executar(b, {{"[12.50]", 0, 'F', '?'},
                 {"[12.50]\r\n", 0, 'F', '?'},
                 {"[12.50]", 12.5, 'T', 'S'},
                 {"[12.50]", 12.5, 'T', 'S'},
                 // A new weight keeps the accepted one until it is confirmed in turn.
                 {"[13.00]", 12.5, 'F', '?'},
                 {"[13.00]", 12.5, 'F', '?'},
                 {"[13.00]", 13.0, 'T', 'S'}});
}

TEST(TBalancaProtocolo2, LeadingCharacterDecidesStability) {
    TBalanca b = protocolo2();
    executar(b, {{"U12.50", 0, 'F', '?'}, {"U12.50", 0, 'F', '?'}, {"U12.50", 12.5, 'T', '-'}});
    TBalanca n = protocolo2();
    executar(n, {{"-1.50", 0, 'F', '?'}, {"-1.50", 0, 'F', '?'}, {"-1.50", -1.5, 'T', 'S'}});
}

TEST(TBalancaProtocolo2, ScreeningRefusesRunTogetherAndStrayCharacters) {
    const QString refused[] = {
        "[12.50][12.5",  // two frames ran together
        "[12.50]]",
        "[[12.50]",
        "[12.5.0]",
        "1U2.50",  // U only in front
        "UU12.50",
    };
    for (const QString& frame : refused) {
        SCOPED_TRACE(frame.toStdString());
        TBalanca b = protocolo2();
        executar(b, {{"[12.50]", 0, 'F', '?'}, {"[12.50]", 0, 'F', '?'}, {"[12.50]", 12.5, 'T', 'S'},
                     {"[12.50]", 12.5, 'T', 'S'}});
        executar(b, {{frame, 12.5, 'F', 'S'}});
        // The refused frame does not break the confirmation of the weight that follows.
        executar(b, {{"[12.50]", 12.5, 'T', 'S'}});
    }
}

TEST(TBalancaProtocolo2, UndecodableFramesKeepTheWeight) {
    const QString damaged[] = {"", "\r\n", "[]", "[ABC]", "U", QString(3, QChar(0))};
    for (const QString& frame : damaged) {
        SCOPED_TRACE(frame.toStdString());
        TBalanca b = protocolo2();
        executar(b, {{"[12.50]", 0, '?', '?'}, {"[12.50]", 0, '?', '?'}, {"[12.50]", 12.5, '?', '?'},
                     {"[12.50]", 12.5, 'T', 'S'}});
        executar(b, {{frame, 12.5, '?', '?'}});
    }
}

TEST(TBalancaProtocolo2, RepetitionRuleAppliesWhenTheScaleHasNoStabilityMark) {
    TBalanca b = protocolo2(0, 2);
    executar(b, {{"[12.50]", 0, 'F', '-'},
                 {"[12.50]", 0, 'F', '-'},
                 {"[12.50]", 12.5, 'T', '-'},
                 {"[12.50]", 12.5, 'T', '-'},
                 {"[12.50]", 12.5, 'T', '-'},
                 {"[12.50]", 12.5, 'T', 'S'}});
    TBalanca nunca = protocolo2(0, 0);
    executar(nunca, {{"12.50", 0, 'F', '-'}, {"12.50", 0, 'F', '-'}, {"12.50", 12.5, 'T', '-'}});
}

TEST(TBalancaProtocolo2, PointsFollowTheProcessDecimalSeparator) {
    platform::FormatSettingsGuard guard;
    platform::setDecimalSeparator(u',');
    TBalanca b = protocolo2();
    executar(b, {{"[12.50]", 0, 'F', '?'}, {"[12.50]", 0, 'F', '?'}, {"[12.50]", 12.5, 'T', 'S'},
                 {"[12,50]", 12.5, '?', '?'}});
}

// A new weighing window owes nothing to the earlier ones: no weight until its own frames confirm one.
TEST(TBalancaProtocolo2, ANewWindowHasNoWeightBeforeItsOwnFrames) {
    TBalanca b = protocolo2();
    executar(b, {{"[12.50]", 0, 'F', '?'}, {"[12.50]", 0, 'F', '?'}, {"[12.50]", 12.5, 'T', 'S'}});
    b.iniciarJanelaPesagem();
    EXPECT_DOUBLE_EQ(b.Peso(), 0);
    EXPECT_FALSE(b.StringProcessada());
    // The same weight again starts its count anew; a damaged frame has nothing to fall back on.
    executar(b, {{"[1x.50]", 0, 'F', '?'}, {"[12.50]", 0, 'F', '?'}, {"[12.50]", 0, 'F', '?'},
                 {"[12.50]", 12.5, 'T', 'S'}});
}
