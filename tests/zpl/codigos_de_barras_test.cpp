// Every bar code kind the preview draws, at each printer resolution, read back by a real
// decoder: the data it reads is the field's data, and the symbol stands at the field's origin.
#include <gtest/gtest.h>

#include "support/LeituraDeImagem.h"
#include "zpl/RenderizadorZpl.h"

namespace {

using ZXing::BarcodeFormat;

struct Caso {
    const char* oque;
    // %1: a 0.25 mm module (narrow bar or QR magnification), %2: a 15 mm bar height, %3: a 0.5 mm
    // DataMatrix module, each in the resolution's dots.
    const char* campo;
    BarcodeFormat formato;
    std::string lido;
    std::string simbologia;
    bool emPe = true;  // upright: its ink starts at the origin
};

const Caso kCasos[] = {
    {"Code 128", "^BY%1^BCN,%2,Y,N,N^FD00000000300000047012^FS", BarcodeFormat::Code128, "00000000300000047012", "]C0"},
    {"Code 128, subsets switched and a '>' in the data", "^BY%1^BCN,%2,N,N,N^FD>:AB>0CD>5123456^FS",
     BarcodeFormat::Code128, "AB>CD123456", "]C0"},
    {"Code 128 turned 90 degrees", "^BY%1^BCR,%2,Y,N,N^FD4711^FS", BarcodeFormat::Code128, "4711", "]C0", false},
    {"GS1-128 from invocation codes, a variable field before the last",
     "^BY%1^BCN,%2,Y,N,N^FD>;>8011234567890123117260101>610ABC123>821XYZ^FS", BarcodeFormat::Code128,
     "01123456789012311726010110ABC123\x1d" "21XYZ", "]C1"},
    {"GS1-128 in mode D", "^BY%1^BCN,%2,Y,N,N,D^FD(01)12345678901231(10)ABC^FS", BarcodeFormat::Code128,
     "011234567890123110ABC", "]C1"},
    {"DataMatrix", "^BXN,%3,200^FDCAIXA 00000047012 LOTE 5^FS", BarcodeFormat::DataMatrix,
     "CAIXA 00000047012 LOTE 5", "]d1"},
    {"DataMatrix of a given size", "^BXN,%3,200,26,26^FD4711^FS", BarcodeFormat::DataMatrix, "4711", "]d1"},
    {"GS1 DataMatrix through its escape character", "^BXN,%3,200,,,,_^FD_1011234567890123110ABC_121XYZ^FS",
     BarcodeFormat::DataMatrix, "011234567890123110ABC\x1d" "21XYZ", "]d2"},
    {"DataMatrix turned 270 degrees", "^BXB,%3,200^FDPALETE 12^FS", BarcodeFormat::DataMatrix, "PALETE 12", "]d1", false},
    {"QR, automatic input", "^BQN,2,%1^FDQA,https://esteira.example/caixa/00000047012^FS", BarcodeFormat::QRCode,
     "https://esteira.example/caixa/00000047012", "]Q1"},
    {"QR, manual alphanumeric input", "^BQN,2,%1^FDHM,AABC 123^FS", BarcodeFormat::QRCode, "ABC 123", "]Q1"},
    {"QR, manual byte input", "^BQN,2,%1^FDLM,B0007CX 9/12^FS", BarcodeFormat::QRCode, "CX 9/12", "]Q1"},
};

TEST(CodigosDeBarras, DecodeToTheirDataAtEachResolution) {
    for (const int dpmm : {8, 12, 24}) {
        const int modulo = dpmm / 4;  // 2, 3 and 6 dots: a 0.25 mm module
        for (const Caso& c : kCasos) {
            SCOPED_TRACE(testing::Message() << c.oque << " at " << dpmm << " dpmm");
            const QString campo = QString::fromLatin1(c.campo)
                                      .replace("%1", QString::number(modulo))
                                      .replace("%2", QString::number(15 * dpmm))
                                      .replace("%3", QString::number(dpmm / 2));
            const QByteArray zpl = ("^XA^CI28^PW" + QString::number(110 * dpmm) + "^LL" + QString::number(110 * dpmm) +
                                    "^LH7,3^FO40,50" + campo + "^XZ").toLatin1();
            const auto etiquetas = zpl::renderizarZpl(zpl, dpmm);
            ASSERT_EQ(etiquetas.size(), 1u);
            EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
            const leitura::Lido lido = leitura::decodificar(etiquetas[0].imagem, c.formato);
            ASSERT_TRUE(lido.valido) << zpl.constData();
            EXPECT_EQ(lido.texto, c.lido);
            EXPECT_EQ(lido.simbologia, c.simbologia);
            if (c.emPe) EXPECT_EQ(leitura::tinta(etiquetas[0].imagem).topLeft(), QPoint(47, 53)) << zpl.constData();
        }
    }
}

// The bars keep the module's exact width in dots: the printer's dots are whole, so a preview that
// rounds or smooths them would show a symbol the printer does not print.
TEST(CodigosDeBarras, BarsAreWholeModulesWide) {
    for (const int modulo : {1, 2, 3, 6, 9}) {
        SCOPED_TRACE(modulo);
        const QByteArray zpl = "^XA^FO0,0^BY" + QByteArray::number(modulo) + "^BCN,20,N,N,N^FD4711^FS^XZ";
        const QImage imagem = zpl::renderizarZpl(zpl, 8).at(0).imagem;
        // Code 128: start (11 modules), two digit pairs in subset C (11 each), check (11), stop (13).
        EXPECT_EQ(leitura::tinta(imagem).width(), 57 * modulo);
        int corrida = 0, menor = INT_MAX;
        for (int x = 0; x <= imagem.width(); ++x) {
            const bool e = x < imagem.width() && leitura::escuro(imagem.pixel(x, 10));
            if (e) {
                ++corrida;
            } else if (corrida > 0) {
                menor = std::min(menor, corrida);
                corrida = 0;
            }
        }
        EXPECT_EQ(menor, modulo);
    }
}

}  // namespace
