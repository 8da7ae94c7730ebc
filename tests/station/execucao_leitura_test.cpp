// The reader thread's run on the demo plant: its mailboxes at a turn's start, and its statements.
#include <gtest/gtest.h>

#include "support/EstacaoFixture.h"

namespace {

using ExecucaoLeituraTest = EstacaoFixture;

TEST_F(ExecucaoLeituraTest, LimparLeituraEmptiesTheSerialScaleButKeepsTheReadersCodesAndThePreviousReading) {
    t->FStringAnterior = "anterior";
    correio.vRetornoComPortLeitor.push("codigo 1");
    correio.vRetornoComPortLeitor.push("codigo 2");
    correio.vRetornoComPortBalanca.set("quadro");
    correio.vRetornossClientBalanca.set("rede");
    t->LimparLeitura();
    EXPECT_EQ(t->FStringAnterior, "anterior");
    EXPECT_FALSE(correio.vRetornoComPortBalanca.hasValue());
    // Codes read while a box was in hand are the next boxes.
    EXPECT_EQ(correio.vRetornoComPortLeitor.take(), "codigo 1");
    EXPECT_EQ(correio.vRetornoComPortLeitor.take(), "codigo 2");
    // The network scale's text is consumed by the weighing, not by the reset.
    EXPECT_TRUE(correio.vRetornossClientBalanca.hasValue());
}

TEST_F(ExecucaoLeituraTest, LineQueryFindsOnlyActiveAutomatedLinesOfTheUser) {
    struct Caso {
        const char* what;
        const char* preparo;
        int linha;
        bool achada;
    } casos[] = {
        {"active automated line of the user", "", 1, true},
        {"slaughter line without the conveyor", "", 5, false},
        {"inactive line", "update korva_pcp.linha_producao set ativa = 0 where id_linha_producao = 2", 2, false},
        {"line of another user", "delete from korva_pcp.usuario_linha_producao where id_linha_producao = 3", 3, false},
        {"no such line", "", 99, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        if (*c.preparo) plant.exec(c.preparo);
        t->Q_LinhaProducao.close();
        t->Q_LinhaProducao.setParam("id_linha_producao", c.linha);
        t->Q_LinhaProducao.open();
        EXPECT_EQ(!t->Q_LinhaProducao.eof(), c.achada);
    }
}

}  // namespace
