#include "devices/MontadorLinhas.h"

#include <gtest/gtest.h>

using devices::MontadorLinhas;

namespace {

// A message as the assembler hands it on: its text (the kept start of one too long) and its length.
using Mensagem = std::pair<QString, qint64>;

std::vector<Mensagem> comoPares(const QList<MontadorLinhas::Mensagem>& ms) {
    std::vector<Mensagem> v;
    for (const auto& m : ms) v.emplace_back(m.texto, m.tamanho);
    return v;
}

const QString kLonga = QStringLiteral("0123456789").repeated(4);

struct Caso {
    const char* nome;
    std::vector<QString> pedacos;  // what arrives, read by read
    std::vector<Mensagem> mensagens;  // the messages cut from it, in order
    Mensagem restante;  // what a quiet gap gives at the end
};

TEST(MontadorLinhas, CutsMessagesAtLineEndsAcrossReads) {
    const Caso casos[] = {
        {"one message per read", {"ERRO1\r\n", "ERRO2\r\n"}, {{"ERRO1", 5}, {"ERRO2", 5}}, {}},
        {"two messages in one read", {"A\r\nB\n"}, {{"A", 1}, {"B", 1}}, {}},
        {"a message split over reads", {"0000000010", "000100001R1001%21500g\r", "\n"},
         {{"0000000010000100001R1001%21500g", 31}}, {}},
        {"no line end: taken when the peer goes quiet", {"NO LEI", "DO"}, {}, {"NO LEIDO", 8}},
        {"empty lines are no messages", {"\r\n\r\n\n"}, {}, {}},
        // Beyond the limit (32 here) only the length is counted; the message still ends where it ends.
        {"a line too long in one read", {kLonga + "\r\nOK\r\n"}, {{kLonga.left(32), 40}, {"OK", 2}}, {}},
        {"a line too long over reads", {kLonga.left(30), kLonga.mid(30), "\n"}, {{kLonga.left(32), 40}}, {}},
        {"too long and cut short by a quiet gap", {kLonga}, {}, {kLonga.left(32), 40}},
    };
    for (const Caso& c : casos) {
        MontadorLinhas m(32);
        std::vector<Mensagem> recebidas;
        for (const QString& p : c.pedacos)
            for (const Mensagem& r : comoPares(m.receber(p))) recebidas.push_back(r);
        EXPECT_EQ(recebidas, c.mensagens) << c.nome;
        const MontadorLinhas::Mensagem resto = m.esvaziar();
        EXPECT_EQ(Mensagem(resto.texto, resto.tamanho), c.restante) << c.nome;
        EXPECT_TRUE(m.esvaziar().vazia()) << c.nome << ": a gap empties it";
    }
}

TEST(MontadorLinhas, AFloodKeepsOnlyItsStartAndEndsAsOneMessageTooLong) {
    MontadorLinhas m(64);
    const QString ruido(1000, QLatin1Char('x'));
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(m.receber(ruido).isEmpty());  // a megabyte
    EXPECT_TRUE(m.excedendo());
    EXPECT_EQ(m.descartados(), 1000 * 1000 - 64);
    // Its line end ends it: one message marked too long, then the next message whole.
    const QList<MontadorLinhas::Mensagem> ms = m.receber(QStringLiteral("yyy\r\nERRO3\r\n"));
    ASSERT_EQ(ms.size(), 2);
    EXPECT_TRUE(ms[0].longaDemais());
    EXPECT_EQ(ms[0].texto, QString(64, QLatin1Char('x')));
    EXPECT_EQ(ms[0].tamanho, 1000 * 1000 + 3);
    EXPECT_FALSE(ms[1].longaDemais());
    EXPECT_EQ(ms[1].texto, QStringLiteral("ERRO3"));
    EXPECT_FALSE(m.excedendo());
}

}  // namespace
