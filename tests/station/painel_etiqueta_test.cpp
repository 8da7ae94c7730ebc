// The window's last-label panel: a label a job announces from its own thread is drawn, off the
// window's thread, as the printer prints it; a panel gone before the label arrives is left alone.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <thread>

#include "labels/EtiquetasImpressas.h"
#include "station/PainelEtiqueta.h"

namespace station {
namespace {

constexpr int kLimiteMs = 10000;
// 200 x 100 dots, a black box of 50 x 30 at (10, 10).
const char* kEtiqueta = "^XA^PW200^LL100^FO10,10^GB50,30,30^FS^XZ";

void anunciarDeOutraThread(const QString& texto, const QString& resolucao) {
    std::thread job([&] { labels::AnunciarEtiquetaImpressa(texto, resolucao); });
    job.join();
}

TEST(PainelEtiqueta, DrawsTheLastLabelAJobSentAsThePrinterPrintsIt) {
    PainelEtiqueta painel;
    painel.resize(320, 300);
    painel.show();
    EXPECT_TRUE(painel.imagem().isNull());
    anunciarDeOutraThread("^XA^PW80^LL40^XZ", "1");
    anunciarDeOutraThread(kEtiqueta, "1");
    // The last of the labels sent is what stays drawn, one pixel a dot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return painel.imagem().size() == QSize(200, 100); }, kLimiteMs))
        << painel.imagem().width() << "x" << painel.imagem().height();
    const QImage& img = painel.imagem();
    EXPECT_EQ(qGray(img.pixel(30, 20)), 0);
    EXPECT_EQ(qGray(img.pixel(150, 80)), 255);
}

TEST(PainelEtiqueta, APanelNotShownDrawsWhenItIsShown) {
    PainelEtiqueta painel;
    anunciarDeOutraThread(kEtiqueta, "1");
    QTest::qWait(50);  // the label's hand-over has run
    EXPECT_TRUE(painel.imagem().isNull());
    painel.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !painel.imagem().isNull(); }, kLimiteMs));
}

TEST(PainelEtiqueta, APanelGoneBeforeTheLabelArrivesIsLeftAlone) {
    ASSERT_FALSE(labels::HaOuvintesDeEtiquetas());
    auto painel = std::make_unique<PainelEtiqueta>();
    painel->show();
    EXPECT_TRUE(labels::HaOuvintesDeEtiquetas());
    anunciarDeOutraThread(kEtiqueta, "1");  // queued for the panel
    painel.reset();
    EXPECT_FALSE(labels::HaOuvintesDeEtiquetas()) << "the panel's listener outlives it";
    QTest::qWait(50);  // the queued hand-over would run now
}

// 120 x 60 dots: another label than kEtiqueta, told apart by its size.
const char* kOutra = "^XA^PW120^LL60^FO5,5^GB20,20,20^FS^XZ";

// A box's label the operator looks at stays until the operator goes back; the labels printed
// meanwhile are kept, and the last of them shows then.
TEST(PainelEtiqueta, ABoxLabelStaysUntilTheOperatorGoesBackToTheLastPrinted) {
    PainelEtiqueta painel;
    painel.resize(320, 300);
    painel.show();
    painel.mostrarPrevia("Etiqueta da caixa 42", kEtiqueta, 8);
    EXPECT_TRUE(painel.emPrevia());
    EXPECT_EQ(painel.titulo(), "Etiqueta da caixa 42");
    ASSERT_TRUE(QTest::qWaitFor([&] { return painel.imagem().size() == QSize(200, 100); }, kLimiteMs));

    anunciarDeOutraThread(kOutra, "1");
    QTest::qWait(200);  // time enough to hand the label over and draw it, were it drawn
    EXPECT_EQ(painel.imagem().size(), QSize(200, 100)) << "a printed label replaced the box's";
    EXPECT_EQ(painel.titulo(), "Etiqueta da caixa 42");

    auto* voltar = painel.findChild<QPushButton*>("btnUltimaEtiqueta");
    ASSERT_TRUE(voltar && voltar->isVisible());
    voltar->click();
    EXPECT_FALSE(painel.emPrevia());
    EXPECT_EQ(painel.titulo(), "Última etiqueta impressa");
    EXPECT_FALSE(voltar->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return painel.imagem().size() == QSize(120, 60); }, kLimiteMs))
        << painel.imagem().width() << "x" << painel.imagem().height();
}

// Why a box's label cannot be shown stands in its place, with no picture of another label.
TEST(PainelEtiqueta, ABoxLabelThatCannotBeMadeShowsWhy) {
    PainelEtiqueta painel;
    painel.resize(320, 300);
    painel.show();
    anunciarDeOutraThread(kEtiqueta, "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painel.imagem().isNull(); }, kLimiteMs));
    painel.mostrarFalhaPrevia("Etiqueta da caixa 42", "Verifique a existência do Layout Informado(77)!");
    EXPECT_TRUE(painel.imagem().isNull());
    EXPECT_EQ(painel.avisos(), "Verifique a existência do Layout Informado(77)!");
    painel.voltarUltimaImpressa();
    EXPECT_EQ(painel.avisos(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return painel.imagem().size() == QSize(200, 100); }, kLimiteMs));
}

}  // namespace
}  // namespace station
