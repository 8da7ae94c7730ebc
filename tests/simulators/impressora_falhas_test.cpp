// The label printer's fault modes as the station's sender meets them: a real client socket
// writing a label to the simulator.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>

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

namespace {

const QByteArray kPronta =
    "\x02" "030,0,0,1218,000,0,0,0,000,0,0,0\x03\r\n"
    "\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n"
    "\x02" "1234,0\x03\r\n";

// A label and ~HS from a client as the station sends them; the printer's answer, then the labels it
// keeps once the client has closed.
struct Resposta {
    QByteArray status;
    int etiquetas = 0;
    bool fechou = false;  // it closed in turn after the client's close
};

Resposta perguntar(SimLabelPrinter::Faults falhas, const QList<QByteArray>& partes, const QString& pasta = {}) {
    SimLabelPrinter impressora(pasta);
    impressora.setFaults(falhas);
    Resposta r;
    if (!impressora.listen(QHostAddress::LocalHost, 0)) {
        ADD_FAILURE() << impressora.error().toStdString();
        return r;
    }
    QTcpSocket cliente;
    bool fechada = false;
    QObject::connect(&cliente, &QTcpSocket::disconnected, &cliente, [&] { fechada = true; });
    QObject::connect(&cliente, &QTcpSocket::readyRead, &cliente, [&] { r.status += cliente.readAll(); });
    cliente.connectToHost(QHostAddress::LocalHost, impressora.port());
    if (!cliente.waitForConnected(kLimiteMs)) {
        ADD_FAILURE() << "no connection";
        return r;
    }
    for (const QByteArray& p : partes) {
        cliente.write(p);
        if (!QTest::qWaitFor([&] { return cliente.bytesToWrite() == 0; }, kLimiteMs)) ADD_FAILURE() << "not written";
        QTest::qWait(20);  // each part its own reception
    }
    // Three strings, or silence for a while.
    (void)QTest::qWaitFor([&] { return r.status.count("\x03\r\n") == 3; }, 300);
    cliente.disconnectFromHost();
    r.fechou = fechada || QTest::qWaitFor([&] { return fechada; }, kLimiteMs);
    (void)QTest::qWaitFor([&] { return impressora.labels() > 0; }, 300);
    r.etiquetas = impressora.labels();
    return r;
}

TEST(ImpressoraStatus, AnswersHostStatusAsItsStateIs) {
    using F = SimLabelPrinter::Fault;
    QByteArray pausada = kPronta;
    pausada[7] = '1';  // string 1, pause flag
    const struct {
        const char* nome;
        SimLabelPrinter::Faults falhas;
        QByteArray status;  // empty: no answer at all
        int etiquetas;
    } casos[] = {
        {"none", {}, kPronta, 1},
        {"paper-out", {F::PaperOut}, {}, 0},
        {"head-open", {F::HeadOpen}, {}, 0},
        {"pause", {F::Pause}, pausada, 0},
        {"mute", {F::Mute}, {}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resposta r = perguntar(c.falhas, {"^XA^FDCaixa^FS^XZ~HS"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.etiquetas, c.etiquetas);
        EXPECT_TRUE(r.fechou) << "the printer kept the connection after the client's close";
    }
}

TEST(ImpressoraStatus, TheQueryIsACommandNeverStoredWithTheLabel) {
    const QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Cut inside the query, and a probe that asks only for the status.
    const Resposta r = perguntar({}, {"^XA^FDA~", "HS^FS~H", "S^XZ"}, pasta.path());
    EXPECT_EQ(r.status, kPronta + kPronta);
    ASSERT_EQ(r.etiquetas, 1);
    QFile f(pasta.filePath("label-0001.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "^XA^FDA^FS^XZ");
    EXPECT_EQ(perguntar({}, {"~HS"}, pasta.path()).etiquetas, 0) << "a status probe is no label";
}

}  // namespace
