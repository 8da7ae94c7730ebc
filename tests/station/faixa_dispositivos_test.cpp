// The health strip: the devices of the line that starts, each light's state, the time of its last
// change and its last error on hover, kept when the device comes back.
#include <gtest/gtest.h>

#include <QLabel>

#include "station/FaixaDispositivos.h"

namespace station {
namespace {

TEST(FaixaDispositivos, EachLineKindListsItsDevices) {
    struct Caso {
        const char* fornecedor;
        std::vector<Dispositivo> dispositivos;
    } casos[] = {
        {"", {Dispositivo::Leitor, Dispositivo::Balanca, Dispositivo::Impressora, Dispositivo::Banco}},
        {"Aplipack", {Dispositivo::Controlador, Dispositivo::Impressora, Dispositivo::Banco}},
        {"Torfresma", {Dispositivo::Controlador, Dispositivo::Impressora, Dispositivo::Banco}},
        {"Asuan", {Dispositivo::Plc, Dispositivo::Impressora, Dispositivo::Banco}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fornecedor);
        EXPECT_EQ(DispositivosDaLinha(c.fornecedor), c.dispositivos);
    }
}

TEST(FaixaDispositivos, ALightShowsItsStateAndKeepsItsLastError) {
    FaixaDispositivos faixa;
    faixa.iniciar(DispositivosDaLinha("Asuan"));
    ASSERT_NE(faixa.luz(Dispositivo::Plc), nullptr);
    EXPECT_EQ(faixa.luz(Dispositivo::Leitor), nullptr);
    const QLabel* plc = faixa.luz(Dispositivo::Plc)->rotulo;
    EXPECT_TRUE(plc->text().contains("PLC: aguardando")) << qPrintable(plc->text());

    faixa.informar(Dispositivo::Plc, EstadoDispositivo::Falhou, "Connection refused");
    EXPECT_TRUE(plc->text().contains("PLC: falhou")) << qPrintable(plc->text());
    EXPECT_EQ(plc->toolTip(), "Último erro: Connection refused");
    faixa.informar(Dispositivo::Plc, EstadoDispositivo::Conectado);
    EXPECT_TRUE(plc->text().contains("PLC: conectado")) << qPrintable(plc->text());
    EXPECT_EQ(plc->toolTip(), "Último erro: Connection refused");
    EXPECT_TRUE(plc->text().contains(faixa.luz(Dispositivo::Plc)->quando.toString("HH:mm:ss")));

    // A device the line did not list joins the strip; a new start lists the line's again.
    faixa.informar(Dispositivo::Leitor, EstadoDispositivo::Reconectando, "porta fechada");
    ASSERT_NE(faixa.luz(Dispositivo::Leitor), nullptr);
    faixa.iniciar(DispositivosDaLinha("Aplipack"));
    EXPECT_EQ(faixa.luz(Dispositivo::Plc), nullptr);
    EXPECT_EQ(faixa.luz(Dispositivo::Leitor), nullptr);
    EXPECT_EQ(faixa.luz(Dispositivo::Controlador)->estado, EstadoDispositivo::Aguardando);
    EXPECT_EQ(faixa.luz(Dispositivo::Controlador)->rotulo->toolTip(), "Sem erros");
}

// What the operator should know of a device that works shows beside its state, and goes with it;
// it is no error.
TEST(FaixaDispositivos, AConnectedDeviceShowsItsNoteBesideItsState) {
    FaixaDispositivos faixa;
    faixa.iniciar(DispositivosDaLinha("Aplipack"));
    const QLabel* impressora = faixa.luz(Dispositivo::Impressora)->rotulo;
    faixa.informar(Dispositivo::Impressora, EstadoDispositivo::Conectado, "sem consulta de status");
    EXPECT_TRUE(impressora->text().contains("Impressora: conectado (sem consulta de status)"))
        << qPrintable(impressora->text());
    EXPECT_EQ(impressora->toolTip(), "Sem erros");
    faixa.informar(Dispositivo::Impressora, EstadoDispositivo::Falhou, "Etiqueta da caixa 7 não impressa: pausada");
    EXPECT_FALSE(impressora->text().contains("sem consulta")) << qPrintable(impressora->text());
    EXPECT_EQ(impressora->toolTip(), "Último erro: Etiqueta da caixa 7 não impressa: pausada");
    faixa.informar(Dispositivo::Impressora, EstadoDispositivo::Conectado);
    EXPECT_FALSE(impressora->text().contains("(")) << qPrintable(impressora->text());
}

}  // namespace
}  // namespace station
