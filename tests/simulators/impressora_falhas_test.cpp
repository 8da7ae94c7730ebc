// The label printer's fault modes as the station's sender meets them: a real client socket
// writing a label to the simulator.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTest>

#include "simulators/SimLabelPrinter.h"

namespace {

using simulators::SimLabelPrinter;

constexpr int kLimiteMs = 3000;

// A label larger than what the system buffers between two sockets on this machine (the sender's
// buffer alone grows to 4 MB).
const QByteArray kEtiqueta(8 << 20, 'Z');

// Whether the whole label leaves the client: a refusing printer may close before or after the
// system has taken it.
enum class Escrita { Completa, Presa, Indiferente };

struct Caso {
    const char* nome;
    SimLabelPrinter::Faults falhas;
    Escrita escrita;
    bool fechada;   // the printer closes the connection by itself
    int etiquetas;  // labels it counts once the client is done
};

TEST(ImpressoraFalha, RefusedAndStalledLabelsNeverPrint) {
    const Caso casos[] = {
        {"none", {}, Escrita::Completa, false, 1},
        {"refuse", {SimLabelPrinter::Fault::Refuse}, Escrita::Indiferente, true, 0},
        {"stall", {SimLabelPrinter::Fault::Stall}, Escrita::Presa, false, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        SimLabelPrinter impressora;
        impressora.setFaults(caso.falhas);
        ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0)) << impressora.error().toStdString();
        QTcpSocket cliente;
        bool fechada = false;
        QObject::connect(&cliente, &QTcpSocket::disconnected, &cliente, [&] { fechada = true; });
        cliente.connectToHost(QHostAddress::LocalHost, impressora.port());
        ASSERT_TRUE(cliente.waitForConnected(kLimiteMs));
        cliente.write(kEtiqueta);
        const bool saiu = QTest::qWaitFor([&] { return fechada || cliente.bytesToWrite() == 0; }, kLimiteMs);
        if (caso.escrita != Escrita::Indiferente) {
            EXPECT_EQ(saiu && !fechada, caso.escrita == Escrita::Completa)
                << cliente.bytesToWrite() << " bytes still to write";
        }
        if (caso.fechada) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return fechada; }, kLimiteMs)) << "the printer kept the connection";
        } else {
            EXPECT_FALSE(fechada);
        }
        cliente.disconnectFromHost();
        // The count is checked below, whether the wait saw a label or not.
        (void)QTest::qWaitFor([&] { return impressora.labels() > 0; }, caso.etiquetas > 0 ? kLimiteMs : 200);
        EXPECT_EQ(impressora.labels(), caso.etiquetas);
    }
}

}  // namespace
