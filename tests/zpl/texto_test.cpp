// Text fields land where their commands put them, at every resolution's sizes.
#include <gtest/gtest.h>

#include "support/LeituraDeImagem.h"
#include "zpl/RenderizadorZpl.h"

namespace {

QImage desenhar(const QByteArray& zpl, int dpmm) {
    const auto etiquetas = zpl::renderizarZpl(zpl, dpmm);
    if (etiquetas.size() != 1) return {};
    EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
    return etiquetas[0].imagem;
}

// The demo layouts' fields at 203, 300 and 600 dpi, and the commands that move a field.
TEST(Texto, FirstInkWithinADotOfTheOrigin) {
    const struct {
        int dpmm;
        const char* campos;
        QPoint origem;
    } casos[] = {
        {8, "^FO30,25^A0N,34,34^FDFrigorífico Esteira Demonstração Ltda^FS", {30, 25}},
        {8, "^FO30,215^A0N,36,36^FDPESO LIQUIDO: 20.250 KG^FS", {30, 215}},
        {12, "^FO45,165^A0N,66,66^FDCONTRA FILÉ BOVINO RESFRIADO^FS", {45, 165}},
        {12, "^FO45,390^A0N,42,42^FDTARA: 0.800 KG   PESO BRUTO: 21.050 KG^FS", {45, 390}},
        {24, "^FO90,330^A0N,132,132^FDCONTRA FILÉ BOVINO RESFRIADO^FS", {90, 330}},
        {24, "^FO90,900^A0N,84,84^FDPRODUCAO: 05/03/2024^FS", {90, 900}},
        {8, "^FO30,30^FDsem fonte: a do printer^FS", {30, 30}},
        {8, "^FO30,100^A0N,30,60^FDLARGA^FS", {30, 100}},
        {8, "^LH100,50^FO30,100^A0N,30,30^FDCOM INICIO^FS", {130, 150}},
        {12, "^FO45,292^FB1110,3,0,L^A0N,45,45^FDCódigo não gera caixa: o produto não pertence^FS", {45, 292}},
        {8, "^FO200,40^A0R,40,40^FDDE LADO^FS", {200, 40}},
        {8, "^FO200,40^A0I,40,40^FDDE PONTA CABEÇA^FS", {200, 40}},
        {8, "^FO200,40^A0B,40,40^FDPARA CIMA^FS", {200, 40}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campos);
        const QImage imagem = desenhar(QByteArray("^XA^CI28^PW1200^LL1200") + c.campos + "^XZ", c.dpmm);
        const QRect t = leitura::tinta(imagem);
        ASSERT_FALSE(t.isNull());
        EXPECT_LE(std::abs(t.left() - c.origem.x()), 1) << t.left();
        EXPECT_LE(std::abs(t.top() - c.origem.y()), 1) << t.top();
    }
}

// The field's height is its font's: capitals fill most of the cell, and a larger font, or one
// drawn wider, is larger on the label by as much.
TEST(Texto, SizedFromTheFieldsDots) {
    const QRect normal = leitura::tinta(desenhar("^XA^PW800^LL400^FO10,10^A0N,40,40^FDHEH^FS^XZ", 8));
    const QRect dobro = leitura::tinta(desenhar("^XA^PW800^LL400^FO10,10^A0N,80,80^FDHEH^FS^XZ", 8));
    const QRect largo = leitura::tinta(desenhar("^XA^PW800^LL400^FO10,10^A0N,40,80^FDHEH^FS^XZ", 8));
    EXPECT_GT(normal.height(), 40 * 0.55);
    EXPECT_LT(normal.height(), 40);
    EXPECT_NEAR(dobro.height(), 2 * normal.height(), 2);
    EXPECT_NEAR(dobro.width(), 2 * normal.width(), 2);
    EXPECT_NEAR(largo.height(), normal.height(), 1);
    EXPECT_NEAR(largo.width(), 2 * normal.width(), 2);
}

// ^FT places the baseline, not the top: a text without descenders ends just above it.
TEST(Texto, TypesetOriginIsTheBaseline) {
    const QRect t = leitura::tinta(desenhar("^XA^PW800^LL400^FT50,200^A0N,60,60^FDHEH 123^FS^XZ", 8));
    EXPECT_LE(std::abs(t.bottom() + 1 - 200), 1) << t.bottom();
    EXPECT_LE(std::abs(t.left() - 50), 1) << t.left();
}

// ^FB wraps words within its width, keeps to its lines (the rest prints over the last one) and
// centres or right-aligns each line.
TEST(Texto, BlockWrapsWithinItsWidthAndLines) {
    const QByteArray longo = "UMA DUAS TRES QUATRO CINCO SEIS SETE OITO NOVE DEZ ONZE DOZE TREZE CATORZE";
    const QRect uma = leitura::tinta(desenhar("^XA^PW800^LL800^FO50,50^A0N,30,30^FDUMA^FS^XZ", 8));
    const QRect tres = leitura::tinta(desenhar("^XA^PW800^LL800^FO50,50^FB300,3,10,L^A0N,30,30^FD" + longo + "^FS^XZ", 8));
    EXPECT_LE(tres.right(), 50 + 300);
    EXPECT_GT(tres.bottom(), 50 + 2 * 40);   // three lines of 30 dots and 10 between
    EXPECT_LE(tres.bottom(), 50 + 2 * 40 + 30);
    EXPECT_GT(uma.bottom(), 50);
    const QRect centro = leitura::tinta(desenhar("^XA^PW800^LL800^FO50,50^FB600,1,0,C^A0N,30,30^FDMEIO^FS^XZ", 8));
    EXPECT_NEAR((centro.left() + centro.right()) / 2.0, 50 + 300, 4);
    const QRect direita = leitura::tinta(desenhar("^XA^PW800^LL800^FO50,50^FB600,1,0,R^A0N,30,30^FDFIM^FS^XZ", 8));
    EXPECT_NEAR(direita.right(), 50 + 600, 4);
    const QRect quebra = leitura::tinta(desenhar("^XA^PW800^LL800^FO50,50^FB600,2,0,L^A0N,30,30^FDA\\&B^FS^XZ", 8));
    EXPECT_GT(quebra.bottom(), 50 + 30);
}

}  // namespace
