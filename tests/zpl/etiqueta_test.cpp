// Whole labels: the demo plant's layouts as the station fills them, code pages, boxes and
// reversed fields, and everything the preview cannot draw.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "support/LeituraDeImagem.h"
#include "zpl/RenderizadorZpl.h"

namespace {

// The template layouts of the demo plant, in the order they stand (203, 300, 600 dpi of the box
// label, then of the error label).
QList<QByteArray> modelosDaDemo() {
    QFile f(ESTEIRA_SOURCE_DIR "/plantdb/sql/demo_korva_ven.sql");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString sql = QString::fromUtf8(f.readAll());
    QList<QByteArray> modelos;
    static const QRegularExpression re(QStringLiteral("'(\\^XA\\n.*?\\^XZ)'"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(sql); it.hasNext();) modelos << it.next().captured(1).toUtf8();
    return modelos;
}

QByteArray preencher(QByteArray modelo) {
    const std::pair<const char*, const char*> valores[] = {
        {"EMPRESA", "Frigorífico Esteira Demonstração Ltda"}, {"SIF", "1234"}, {"OP", "77"},
        {"DESCRICAO", "CONTRA FILÉ BOVINO RESFRIADO"}, {"CODIGO_PRODUTO", "000003"}, {"PECAS", "12"},
        {"PESO_LIQUIDO", "20.250"}, {"TARA", "0.800"}, {"PESO_BRUTO", "21.050"}, {"DATA_PRODUCAO", "05/03/2024"},
        {"DATA_VALIDADE", "03/06/2024"}, {"CODIGO_BARRAS", "00000000300000047012"}, {"NUMERO_CAIXA", "00000047012"},
        {"LINHA", "LINHA 1 SERIAL"}, {"CODIGO_ERRO", "ERROR_0004"},
        {"MENSAGEM", "Código não gera caixa: o produto lido não pertence a nenhuma ordem de produção aberta"},
        {"PRE_ETIQUETA", "1000001"}, {"DATA", "05/03/2024 10:11:12"}, {"REGISTRO", "4711"},
    };
    for (const auto& [nome, valor] : valores) modelo.replace(QByteArray("<<") + nome + ">>", QByteArray(valor));
    return modelo;
}

TEST(Etiqueta, DemoLayoutsDrawWholeAndTheirBarCodesRead) {
    const QList<QByteArray> modelos = modelosDaDemo();
    ASSERT_EQ(modelos.size(), 6);
    const struct {
        int dpmm;
        QSize tamanho;
        const char* codigo;
    } esperado[] = {
        {8, {800, 600}, "00000000300000047012"}, {12, {1200, 900}, "00000000300000047012"},
        {24, {2400, 1800}, "00000000300000047012"}, {8, {800, 600}, "4711"}, {12, {1200, 900}, "4711"},
        {24, {2400, 1800}, "4711"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QByteArray zpl = preencher(modelos[i]);
        ASSERT_FALSE(zpl.contains("<<"));
        const auto etiquetas = zpl::renderizarZpl(zpl, esperado[i].dpmm);
        ASSERT_EQ(etiquetas.size(), 1u);
        EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
        EXPECT_EQ(etiquetas[0].imagem.size(), esperado[i].tamanho);
        // The bar code alone, as a scanner aimed at it sees it: everything below the last text.
        const QImage imagem = etiquetas[0].imagem;
        const int topo = i < 3 ? (350 * esperado[i].dpmm) / 8 : (410 * esperado[i].dpmm) / 8;
        const QImage codigo = imagem.copy(0, topo, imagem.width(), imagem.height() - topo);
        const leitura::Lido lido = leitura::decodificar(codigo, ZXing::BarcodeFormat::Code128);
        EXPECT_TRUE(lido.valido);
        EXPECT_EQ(lido.texto, esperado[i].codigo);
    }
}

// The same text through ^CI28 (UTF-8, the template labels) and ^CI27 (Windows-1252, the register
// layouts' print files) prints alike; the UTF-8 bytes read as the single-byte set do not, and
// neither does the euro sign read as Latin-1.
TEST(Etiqueta, CodePagesDecodeTheFieldData) {
    const QByteArray utf8 = QString("CONTRA FILÉ AÇÃO € 5").toUtf8();
    const QByteArray ansi = "CONTRA FIL\xC9 A\xC7\xC3O \x80 5";
    auto desenhar = [](const QByteArray& ci, const QByteArray& dados) {
        return zpl::renderizarZpl("^XA^PW800^LL100" + ci + "^FO10,10^A0N,40,40^FD" + dados + "^FS^XZ", 8).at(0).imagem;
    };
    const QImage emUtf8 = desenhar("^CI28", utf8);
    EXPECT_EQ(desenhar("^CI27", ansi), emUtf8);
    EXPECT_NE(desenhar("^CI0", utf8), emUtf8);
    EXPECT_NE(desenhar("^CI0", ansi), emUtf8);
}

// ^GB draws its frame inside its size; ^FR reverses what is under the field, so text half on a
// filled box comes out white on it and black beside it.
TEST(Etiqueta, BoxesAndReversedFields) {
    const QImage moldura = zpl::renderizarZpl("^XA^PW300^LL300^FO20,30^GB200,100,6^FS^XZ", 8).at(0).imagem;
    EXPECT_EQ(leitura::tinta(moldura), QRect(20, 30, 200, 100));
    EXPECT_TRUE(leitura::tinta(moldura, QRect(26, 36, 188, 88)).isNull());  // white inside
    EXPECT_TRUE(leitura::escuro(moldura.pixel(25, 80)) && !leitura::escuro(moldura.pixel(26, 80)));

    const QImage cheia = zpl::renderizarZpl("^XA^PW300^LL300^FO20,30^GB60,100,60^FS"
                                            "^FO40,50^FR^A0N,40,40^FDHEH^FS^XZ", 8).at(0).imagem;
    const QImage so = zpl::renderizarZpl("^XA^PW300^LL300^FO40,50^A0N,40,40^FDHEH^FS^XZ", 8).at(0).imagem;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool naCaixa = QRect(20, 30, 60, 100).contains(x, y);
            ASSERT_EQ(leitura::escuro(cheia.pixel(x, y)), naCaixa != leitura::escuro(so.pixel(x, y))) << x << "," << y;
        }
    const QImage branca = zpl::renderizarZpl("^XA^PW300^LL300^FO20,30^GB200,100,100^FS^FO40,50^GB20,20,20,W^FS^XZ", 8).at(0).imagem;
    EXPECT_TRUE(leitura::tinta(branca, QRect(40, 50, 20, 20)).isNull());
}

// What the preview does not draw, or what is written wrongly, shows as a red placeholder with
// its command and never takes the rest of the label down.
TEST(Etiqueta, UnknownAndMalformedCommandsBecomePlaceholders) {
    const struct {
        const char* zpl;
        const char* aviso;  // what the warning names
    } casos[] = {
        {"^XA^FO10,10^B3N,N,100^FD123^FS^XZ", "^B3N,N,100"},
        {"^XA^PQ2^MMT^XZ", "^PQ2"},
        {"^XA^FOabc,10^A0N,30,30^FDX^FS^XZ", "^FOabc,10"},
        {"^XA^FO10,10^A0N,-5,30^FDX^FS^XZ", "^A0N,-5,30"},
        {"^XA^FO10,10^A0Q,30,30^FDX^FS^XZ", "^A0Q,30,30"},
        {"^XA^FO10,10^BQN,1,3^FDQA,X^FS^XZ", "model 1"},
        {"^XA^FO10,10^BQN,2,3^FDsem modo^FS^XZ", "QR data"},
        {"^XA^FO10,10^BXN,10,140^FDX^FS^XZ", "ECC 200"},
        {"^XA^FO10,10^BXN,10,200,7,9^FDX^FS^XZ", "9 x 7"},
        {"^XA^FO10,10^BCN,50^FD>8A>8B^FS^XZ", "AI"},
        {"^XA^FO10,10^BCN,50^FDAB>8CD^FS^XZ", "FNC1"},
        {"^XA^FO10,10^BCN,50^FDA>4B^FS^XZ", ">4"},
        {"^XA^FO10,10^BCN,50,Y,N,N,D^FD(99^FS^XZ", "field not drawn"},
        {"^XA^CI99^FO10,10^FDX^FS^XZ", "^CI99"},
        {"^XA^FO10,10^GB10,10,5,X^FS^XZ", "^GB10,10,5,X"},
        {"^XA^FO10,10^FDsem fim", "no ^XZ"},
        {"^XA^PW32000^LL32000^FO10,10^FDX^FS^XZ", "drawn in part"},
        {"^XA~JA^XZ", "~JA"},
        {"^XA^^XZ", "^: not drawn"},
        {"^XA\x01\xff^F^XZ", "^F: not drawn"},
        {"^XA^FO10,10^FDX^FS^XA^FO10,10^FDY^FS^XZ", "before this label's ^XZ"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.zpl);
        const auto etiquetas = zpl::renderizarZpl(c.zpl, 8);
        ASSERT_FALSE(etiquetas.empty());
        const QStringList avisos = etiquetas[0].avisos;
        EXPECT_TRUE(avisos.join('\n').contains(QString::fromLatin1(c.aviso))) << qPrintable(avisos.join('\n'));
        EXPECT_GT(leitura::vermelhos(etiquetas[0].imagem), 0);
    }
    // Zero bytes in a command's name, its parameters and a field's data.
    const auto nulos = zpl::renderizarZpl(QByteArray("^XA^A\0N,30^FO1,1^FD\0\0^FS^\0\0^XZ", 30), 8);
    ASSERT_EQ(nulos.size(), 1u);
    EXPECT_EQ(nulos[0].avisos.size(), 2) << qPrintable(nulos[0].avisos.join('\n'));
}

// A field with a command the preview does not know is shown as its placeholder where it stands,
// not drawn half-right; the fields around it are drawn.
TEST(Etiqueta, APlaceholderStandsInForItsFieldOnly) {
    const auto e = zpl::renderizarZpl("^XA^PW400^LL200^FO10,10^A0N,30,30^FDBOM^FS"
                                      "^FO200,100^FPH,2^A0N,30,30^FDRUIM^FS^XZ", 8);
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].avisos.size(), 1);
    EXPECT_TRUE(e[0].avisos[0].startsWith("^FP")) << qPrintable(e[0].avisos[0]);
    EXPECT_EQ(leitura::vermelhos(e[0].imagem.copy(0, 0, 200, 100)), 0);
    EXPECT_FALSE(leitura::tinta(e[0].imagem, QRect(0, 0, 200, 100)).isNull());
    EXPECT_GT(leitura::vermelhos(e[0].imagem.copy(200, 100, 200, 100)), 0);
    EXPECT_EQ(e[0].imagem.size(), QSize(400, 200));  // nothing outside a field: no list under it
}

TEST(Etiqueta, OneImagePerLabel) {
    EXPECT_TRUE(zpl::renderizarZpl("", 8).empty());
    EXPECT_TRUE(zpl::renderizarZpl("texto sem etiqueta ^FDX^FS", 8).empty());
    const auto duas = zpl::renderizarZpl("^XA^PW100^LL50^FO0,0^FDUM^FS^XZ\r\n^XA^LL70^FO0,0^FDDOIS^FS^XZ", 8);
    ASSERT_EQ(duas.size(), 2u);
    EXPECT_EQ(duas[0].imagem.size(), QSize(100, 50));
    EXPECT_EQ(duas[1].imagem.size(), QSize(100, 70));  // the printer keeps ^PW for the next label
}

// Labels made of the program's own commands in random order and with random parameters:
// whatever comes, each is drawn and nothing breaks (the sanitizer builds watch the memory).
TEST(Etiqueta, RandomCommandsNeverBreakTheRenderer) {
    const char* pedacos[] = {"^XA", "^XZ", "^FO", "^FT", "^FD", "^FS", "^A0N,", "^AR", "^FB", "^FR", "^GB", "^BY",
                             "^BCN,", "^BXN,", "^BQN,2,", "^CI", "^LH", "^PW", "^LL", ",", ">8", ">;", "_1", "QA,",
                             "\\&", "-1", "0", "99999", "30", "ABC", "\xC3", "~", "^", "\n"};
    QRandomGenerator aleatorio(24);
    for (int n = 0; n < 300; ++n) {
        QByteArray zpl = "^XA";
        const int partes = aleatorio.bounded(1, 40);
        for (int k = 0; k < partes; ++k) zpl += pedacos[aleatorio.bounded(int(std::size(pedacos)))];
        SCOPED_TRACE(zpl.constData());
        for (const auto& e : zpl::renderizarZpl(zpl, 8)) ASSERT_FALSE(e.imagem.isNull());
    }
}

}  // namespace
