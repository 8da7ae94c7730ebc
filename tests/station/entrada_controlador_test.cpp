// One controller connection's entry: how its text becomes messages for the reader thread, what
// happens to a fragment when the connection ends, and how a full queue holds the connection back.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

#include "station/EntradaControlador.h"
#include "station/FilaControlador.h"

namespace {

using station::EntradaControlador;
using station::FilaControlador;

constexpr int kGapMs = EntradaControlador::kSilencioMs + 300;
const QString kLonga = QStringLiteral("0123456789").repeated(500);  // 5000 characters
const QString kCortada = kLonga.left(4096);  // what the assembler keeps of it

struct Passo {
    QString texto;    // what arrives
    int esperaMs = 0; // then the line stays quiet this long
};

struct Caso {
    const char* nome;
    std::vector<Passo> passos;
    bool encerrar;             // the connection ends after the steps
    QStringList mensagens;     // what reaches the queue, in order
    QString noLog;             // a log line that must be there (empty: no log)
};

QStringList tirarTudo(FilaControlador& fila, std::uint64_t conexao) {
    QStringList m;
    while (fila.tamanho() > 0) {
        const auto r = fila.tirar({});
        EXPECT_EQ(r->conexao, conexao);
        m << r->texto;
    }
    return m;
}

TEST(EntradaControlador, CutsMessagesPerConnection) {
    const Caso casos[] = {
        {"line ends end messages", {{"A\r\nB\n"}}, false, {"A", "B"}, {}},
        {"a pause inside a line of a peer that ends its lines does not cut it",
         {{"X\r\n"}, {"00001020000", kGapMs}, {"103001R1001%21500g\r\n"}}, false, {"X", "00001020000103001R1001%21500g"}, {}},
        {"a peer that never sent a line end: a quiet gap ends the message", {{"NO LEI"}, {"DO", kGapMs}}, false,
         {"NO LEIDO"}, {}},
        {"the fragment left when the connection ends goes with it", {{"A\r\n0101015"}}, true, {"A"},
         "Mensagem incompleta descartada: 0101015"},
        {"complete messages still go when the connection ends", {{"A\r\nB\r\n"}}, true, {"A", "B"}, {}},
        // A line too long to be a reading still ends where it ends: it goes on cut, and is said.
        {"a line too long goes on cut", {{kLonga.left(3000)}, {kLonga.mid(3000) + "\r\n"}}, false, {kCortada},
         "Mensagem longa demais do controlador (5000 caracteres): " + kLonga.left(200)},
        {"a flood that never ends is said once", {{kLonga}, {kLonga}}, false, {},
         "Mensagem do controlador com mais de 4096 caracteres sem fim: o excedente é descartado"},
        {"a long fragment left when the connection ends is said with its length", {{"A\r\n" + kLonga}}, true, {"A"},
         "Mensagem incompleta descartada: " + kLonga.left(200) + " (5000 caracteres)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto fila = std::make_shared<FilaControlador>();
        QStringList log;
        QObject dono;
        QPointer<EntradaControlador> e =
            new EntradaControlador(7, fila, [&](const QString& l) { log << l; }, nullptr, &dono);
        for (const Passo& p : c.passos) {
            e->receber(p.texto);
            if (p.esperaMs) QTest::qWait(p.esperaMs);
        }
        if (c.encerrar) {
            e->encerrar();
            EXPECT_TRUE(QTest::qWaitFor([&] { return e.isNull(); }, 5000)) << "the entry outlived its connection";
        }
        EXPECT_EQ(tirarTudo(*fila, 7), c.mensagens);
        if (c.noLog.isEmpty()) {
            EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
        } else {
            EXPECT_EQ(log.count(c.noLog), 1) << log.join('|').toStdString();
        }
    }
}

TEST(EntradaControlador, AFullQueueHoldsTheConnectionBackAndLosesNothing) {
    auto fila = std::make_shared<FilaControlador>(2);
    std::vector<bool> pausas;
    QObject dono;
    auto* e = new EntradaControlador(1, fila, {}, [&](bool p) { pausas.push_back(p); }, &dono);
    e->receber("1\n2\n3\n4\n5\n");
    EXPECT_EQ(fila->tamanho(), 2u);
    EXPECT_EQ(e->retidas(), 3u);
    EXPECT_EQ(pausas, std::vector<bool>{true}) << "the socket must stop being read";
    EXPECT_TRUE(fila->houveRecusa());

    QStringList tiradas;
    while (tiradas.size() < 5) {
        tiradas << fila->tirar({})->texto;
        if (fila->houveRecusa() || e->retidas() > 0) e->retomar();
    }
    EXPECT_EQ(tiradas, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(pausas, (std::vector<bool>{true, false})) << "the socket must be read again";

    // A connection that ends while held back still hands on every complete message.
    e->receber("6\n7\n8\n");
    e->encerrar();
    QStringList resto;
    while (resto.size() < 3) {
        resto << fila->tirar({})->texto;
        e->retomar();
    }
    EXPECT_EQ(resto, (QStringList{"6", "7", "8"}));
}

}  // namespace
