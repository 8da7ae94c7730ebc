// The label printer with pictures on: each stored label is drawn beside its file, whatever the
// ZPL it received, and the printer goes on taking labels.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTcpSocket>

#include "simulators/SimLabelPrinter.h"
#include "support/TempDir.h"

namespace {

using simulators::SimLabelPrinter;

constexpr int kLimiteMs = 30000;

// The line the printer announces for one connection bringing these bytes.
QString imprimir(SimLabelPrinter& impressora, const QByteArray& dados) {
    QSignalSpy anuncios(&impressora, &SimLabelPrinter::label);
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, impressora.port());
    if (!cliente.waitForConnected(kLimiteMs)) return {};
    cliente.write(dados);
    while (cliente.bytesToWrite() > 0 && cliente.waitForBytesWritten(kLimiteMs)) {
    }
    cliente.disconnectFromHost();
    if (anuncios.isEmpty() && !anuncios.wait(kLimiteMs)) return {};
    return anuncios.at(0).at(0).toString();
}

TEST(ImpressoraPng, DrawsEachLabelBesideItsFile) {
    TempDir pasta;
    SimLabelPrinter impressora(pasta.dir.path());
    impressora.setPictures(12);
    ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0)) << impressora.error().toStdString();
    const QDir d(pasta.dir.path());

    // Two labels in one connection, as a job of two data rows sends them.
    const QString primeira = imprimir(impressora, "^XA^PW1200^LL900^FO45,38^A0N,51,51^FDUMA^FS^XZ\r\n"
                                                  "^XA^LL450^FO45,38^BY4^BCN,150^FD4711^FS^XZ\r\n");
    EXPECT_TRUE(primeira.endsWith(" -> " + d.filePath("label-0001.prn") + " + " + d.filePath("label-0001.png") + " + " +
                                  d.filePath("label-0001-2.png")))
        << qPrintable(primeira);
    EXPECT_EQ(QImage(d.filePath("label-0001.png")).size(), QSize(1200, 900));
    EXPECT_EQ(QImage(d.filePath("label-0001-2.png")).size(), QSize(1200, 450));

    // A label the preview cannot read still gets its picture, of placeholders, and the next one
    // prints as before; bytes that hold no label get none.
    const QString estranha = imprimir(impressora, "^XA^FO10,10^B7N,8,5^FD\xff\x01^FS^PQ3");
    EXPECT_TRUE(estranha.endsWith(d.filePath("label-0002.png"))) << qPrintable(estranha);
    EXPECT_FALSE(QImage(d.filePath("label-0002.png")).isNull());
    const QString texto = imprimir(impressora, "ola");
    EXPECT_TRUE(texto.endsWith("(no ZPL label to draw)")) << qPrintable(texto);
    EXPECT_FALSE(QFile::exists(d.filePath("label-0003.png")));
    EXPECT_EQ(impressora.labels(), 3);
}

}  // namespace
