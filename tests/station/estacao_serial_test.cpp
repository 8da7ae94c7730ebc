// The whole station on the demo plant's serial line: the reader thread built as the window builds
// it, the bar-code reader and the scale on pseudo-terminals, boxes recorded with their label at
// the printer's port file, a failed box, and a stop that ends the thread.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "station/ErroCaixa.h"
#include "support/EstacaoEmExecucao.h"
#include "support/PseudoTerminal.h"

namespace {

class EstacaoSerialTest : public EstacaoEmExecucao {
protected:
    void SetUp() override {
        EstacaoEmExecucao::SetUp();
        plant.exec("update korva_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 1");
        // Item 11 (product 10101) is done once 15 kg are boxed.
        plant.exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = 15 where id_item_tabela_pcp = 11");

        QFile script(pasta.path("balanca.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("while :; do printf 'ST,0021500kg\\r'; sleep 0.05; done\n");
        script.close();
        com3 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM3", "EXEC:/bin/sh " + script.fileName());
        com2 = std::make_unique<PseudoTerminal>(pasta.path("dev"), "COM2");
        ASSERT_TRUE(com2->ready() && com3->ready());
        iniciar();
    }
    void TearDown() override {
        EstacaoEmExecucao::TearDown();
        // The devices go before their terminals do.
        const QObjectList dispositivos = dono.children();
        qDeleteAll(dispositivos);
        com2.reset();
        com3.reset();
    }

    // The reader thread waits for its n-th bar code: a code read before that belongs to no box.
    bool esperarLeitor(int n) {
        return esperar([&] { return log().count("Inicio GetValue") >= n; });
    }
    QString ultimaMensagem() { return mensagens().value(mensagens().size() - 1); }

    std::unique_ptr<PseudoTerminal> com2, com3;
};

TEST_F(EstacaoSerialTest, BoxesFromTheReaderAndTheScaleAreRecordedLabelledAndTheFullItemClosed) {
    ASSERT_TRUE(esperarLeitor(1));
    com2->send("0000101010000100001R10010\r");
    ASSERT_TRUE(esperarLinhas(1)) << "the box was not recorded";
    EXPECT_EQ(ultimaMensagem(), "Gerado Lote Entrada");
    const sql::ResultSet caixa =
        plant.query("select le.numero_caixa, le.peso, pa.string_plc from korva_pcp.lote_entrada le "
                    "join korva_pcp.producao_automatica pa on pa.id_lote_entrada = le.id_lote_entrada");
    ASSERT_EQ(caixa.rows.size(), 1u);
    EXPECT_EQ(caixa.rows[0][2].toString(), "0000101010000100001R1001021500g");
    // 21.5 kg on the scale less the item's packaging tare.
    EXPECT_NEAR(caixa.rows[0][1].toDouble(), 20.68, 0.001);
    // The box's turn, label included, is over once the thread waits for the next bar code.
    ASSERT_TRUE(esperarLeitor(2));
    QFile etiqueta(porta);
    ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly));
    const QByteArray zpl = etiqueta.readAll();
    EXPECT_TRUE(zpl.startsWith("^XA") && zpl.trimmed().endsWith("^XZ")) << zpl.constData();
    EXPECT_TRUE(zpl.contains(caixa.rows[0][0].toString().toUtf8())) << zpl.constData();
    // 20.68 kg boxed of a 15 kg plan: the item is done.
    EXPECT_EQ(plant.one("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = 11").toString(), "C");

    // The next reading of a pre-label that does not exist fails, and the station goes on.
    com2->send("0000101010000999999R10010\r");
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(ultimaMensagem(), station::kErro0004.texto());
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

TEST_F(EstacaoSerialTest, AStopWhileWaitingForABarCodeEndsTheThreadAndClosesTheDevices) {
    thread->DesconectarThread();
    thread->terminate();
    ASSERT_EQ(terminou.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_EQ(linhasDiario(), 0);
}

}  // namespace
