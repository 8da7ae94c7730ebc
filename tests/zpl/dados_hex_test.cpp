// ^FH: a field's data spelled with hexadecimal escapes prints, and encodes into its bar code, the
// bytes the escapes spell, as the printer decodes them before it draws the field.
#include <gtest/gtest.h>

#include "support/LeituraDeImagem.h"
#include "zpl/RenderizadorZpl.h"

namespace {

QImage desenhar(const QByteArray& campos) {
    const auto etiquetas = zpl::renderizarZpl("^XA^CI28^PW600^LL200" + campos + "^XZ", 8);
    if (etiquetas.size() != 1) return {};
    EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
    return etiquetas[0].imagem;
}

TEST(DadosHex, EscapesPrintTheTextTheySpell) {
    const struct {
        const char* oque;
        const char* escapado;
        const char* simples;
    } casos[] = {
        {"letters", "^FO10,10^A0N,40,40^FH^FD_41_42C^FS", "^FO10,10^A0N,40,40^FDABC^FS"},
        {"lower-case digits, a UTF-8 letter", "^FO10,10^A0N,40,40^FH^FDFIL_c3_89^FS", "^FO10,10^A0N,40,40^FDFILÉ^FS"},
        {"an escape character of the field's own", "^FO10,10^A0N,40,40^FH\\^FD\\41_41^FS",
         "^FO10,10^A0N,40,40^FDA_41^FS"},
        {"an escape without two hex digits stays", "^FO10,10^A0N,40,40^FH^FDA_ _G1_^FS", "^FO10,10^A0N,40,40^FDA_ _G1_^FS"},
        {"a tilde", "^FO10,10^A0N,40,40^FH^FD_7E1^FS", "^FO10,10^A0N,40,40^FD~1^FS"},
        {"the escape character itself", "^FO10,10^A0N,40,40^FH^FDA_5F41^FS", "^FO10,10^A0N,40,40^FDA_41^FS"},
        {"^FH holds for its own field only", "^FO10,10^A0N,40,40^FH^FD_41^FS^FO10,80^A0N,40,40^FD_41^FS",
         "^FO10,10^A0N,40,40^FDA^FS^FO10,80^A0N,40,40^FH^FD_5F41^FS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        const QImage escapado = desenhar(c.escapado);
        ASSERT_FALSE(escapado.isNull());
        EXPECT_FALSE(leitura::tinta(escapado).isNull());
        EXPECT_EQ(escapado, desenhar(c.simples));
    }
    // Without ^FH the escape is text.
    EXPECT_NE(desenhar("^FO10,10^A0N,40,40^FD_41^FS"), desenhar("^FO10,10^A0N,40,40^FDA^FS"));
    // A caret cannot stand in field data as it is; spelled in hex it prints, the same whatever
    // the escape character, and the field does not end there.
    const QImage circunflexo = desenhar("^FO10,10^A0N,40,40^FH^FDA_5EXZB^FS");
    EXPECT_EQ(circunflexo, desenhar("^FO10,10^A0N,40,40^FH#^FDA#5EXZB^FS"));
    EXPECT_NE(circunflexo, desenhar("^FO10,10^A0N,40,40^FDAXZB^FS"));
    EXPECT_GT(leitura::tinta(circunflexo).width(), leitura::tinta(desenhar("^FO10,10^A0N,40,40^FDAXZB^FS")).width());
}

TEST(DadosHex, BarCodesEncodeTheDecodedData) {
    const struct {
        const char* campo;
        ZXing::BarcodeFormat formato;
        std::string lido;
    } casos[] = {
        {"^FO20,20^BY2^BCN,100,N,N,N^FH^FD12_5E34_7E_5FXZ^FS", ZXing::BarcodeFormat::Code128, "12^34~_XZ"},
        {"^FO20,20^BY2^BCN,100,N,N,N^FH\\^FDA\\5EB_5E^FS", ZXing::BarcodeFormat::Code128, "A^B_5E"},
        {"^FO20,20^BXN,6,200^FH^FDCX_5EXZ_5EXA^FS", ZXing::BarcodeFormat::DataMatrix, "CX^XZ^XA"},
        {"^FO20,20^BQN,2,4^FH^FDQA,A_5EB^FS", ZXing::BarcodeFormat::QRCode, "A^B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        const QImage imagem = desenhar(c.campo);
        ASSERT_FALSE(imagem.isNull());
        const leitura::Lido lido = leitura::decodificar(imagem, c.formato);
        ASSERT_TRUE(lido.valido);
        EXPECT_EQ(lido.texto, c.lido);
    }
}

}  // namespace
