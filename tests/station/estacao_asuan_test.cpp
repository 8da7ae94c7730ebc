// The station on the demo plant's PLC line with the real OPC client library, and the PLC played
// by a Modbus server in the test: the handshake of the ready and data flags, a good box, a box
// without pieces, and a PLC that stops answering and comes back.
#include <gtest/gtest.h>

#include "station/ErroCaixa.h"
#include "support/EstacaoEmExecucao.h"
#include "simulators/SimPlc.h"

namespace {

// The demo station's tags: ready flag 10, data flag 11, data 100..131.
constexpr int kPronto = 10;
constexpr int kDados = 11;
constexpr int kBase = 100;

class EstacaoAsuanTest : public EstacaoEmExecucao {
protected:
    int linhaSelecionada() const override { return 4; }
    void SetUp() override {
        EstacaoEmExecucao::SetUp();
        const quint16 porta = plc.iniciar();
        plant.exec("update korva_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:" + QString::number(porta) +
                   "' where estacao = 'ESTEIRA-DEMO'");
        iniciar();
    }
    // The PLC's side: once the station is ready, the box's characters, then the data flag.
    bool entregar(const QByteArray& caixa) {
        if (!esperar([&] { return plc.registrador(kPronto) == 1 && plc.registrador(kDados) == 0; })) return false;
        for (int i = 0; i < 32; ++i) plc.escrever(kBase + i, i < caixa.size() ? static_cast<unsigned char>(caixa[i]) : 0);
        plc.escrever(kDados, 1);
        return true;
    }

    simulators::SimPlc plc;
};

TEST_F(EstacaoAsuanTest, BoxesComeThroughTheFlagsAndAPlcThatStopsAnsweringIsSurvived) {
    // Pre-label 104502 is product 10202 on line 4.
    ASSERT_TRUE(entregar("0000102020000104502R1001%21500g")) << "the station never raised its ready flag";
    ASSERT_TRUE(esperarLinhas(1));
    EXPECT_EQ(mensagens().value(0), "Gerado Lote Entrada");
    // Taking the box lowered both flags; done with it, the station is ready again.
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1 && plc.registrador(kDados) == 0; }));
    EXPECT_EQ(plant.one("select string_plc from korva_pcp.producao_automatica").toString(),
              "0000102020000104502R1001%21500g");

    // A box without pieces.
    ASSERT_TRUE(entregar("0000102020000104505R1000%21500g"));
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(mensagens().value(1), station::kErro0010.texto());

    // The PLC goes silent: the flag cannot be read; the station records it and keeps polling.
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1; }));
    plc.silenciar(true);
    ASSERT_TRUE(esperarLinhas(3));
    EXPECT_EQ(mensagens().value(2), station::kErro9996.texto());
    plc.silenciar(false);
    const int antes = static_cast<int>(mensagens().size());
    ASSERT_TRUE(entregar("0000102020000104508R1001%21500g"));
    ASSERT_TRUE(esperar([&] { return mensagens().contains("Gerado Lote Entrada") && mensagens().size() > antes &&
                                     mensagens().last() == "Gerado Lote Entrada"; }))
        << mensagens().join('\n').toStdString();
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

TEST_F(EstacaoAsuanTest, AStopLowersTheReadyFlagAndEndsTheThread) {
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1; }));
    thread->DesconectarThread();
    thread->terminate();
    ASSERT_EQ(terminou.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(plc.registrador(kPronto), 0);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

}  // namespace
