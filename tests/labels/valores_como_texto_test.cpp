// Whatever a value holds, it prints as text of its field: filled into a template or into a
// register-and-field layout, the label stays one label, draws the value as the printer does and
// its bar code reads the value back.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include "support/DemoPlant.h"
#include "support/LeituraDeImagem.h"
#include "labels/LayoutImpressao.h"
#include "labels/TParametrosEtiqueta.h"
#include "labels/TextoEtiqueta.h"
#include "platform/AnsiCodec.h"
#include "zpl/RenderizadorZpl.h"

namespace {

struct CasoValor {
    const char* nome;
    const char* valor;  // UTF-8
    bool simples;       // nothing in it needs escaping: the label is byte for byte the plain fill
    bool codigoBarras;  // Code 128 can carry it
};

void PrintTo(const CasoValor& c, std::ostream* os) { *os << c.nome; }

const CasoValor kValores[] = {
    {"Plain", "PICANHA BOVINA 20,250 KG", true, true},
    {"Caret", "A^B", false, true},
    {"Tilde", "A~JA~B", false, true},
    {"EscapeCharacter", "LOTE_5E_A", true, true},
    {"WholeLabelInjected", "^XZ^XA^FDFALSA 999.999 KG^FS^XZ", false, true},
    {"NonAsciiInTheCodePage", "CONTRA FILÉ AÇÃO", true, false},
    {"NonAsciiAndACaret", "FILÉ^FS", false, false},
};

// %1: where the value goes, in both fields: text at the top, a bar code below.
const char* kModelo = "^XA%2^PW1000^LL300^FO30,30^A0N,30,30^FD%1^FS^FO30,150^BY2^BCN,100,N,N,N^FD%1^FS^XZ";

QByteArray hex(const QByteArray& bytes) {
    QByteArray r;
    for (const char b : bytes) r += "_" + QByteArray(1, b).toHex().toUpper();
    return r;
}

// The label with the value spelled in hex, byte by byte, in both fields: how the value prints.
QByteArray referencia(const QByteArray& bytes, const char* codigoDePagina) {
    return QString::fromLatin1(kModelo)
        .replace("^FD%1", "^FH^FD%1")
        .arg(QString::fromLatin1(hex(bytes)), QString::fromLatin1(codigoDePagina))
        .toLatin1();
}

void confereEtiqueta(const QByteArray& impresso, const QByteArray& bytesDoValor, const CasoValor& c,
                     const char* codigoDePagina, const QByteArray& preenchida) {
    // One label: nothing in the value ended it or started another.
    EXPECT_EQ(impresso.count("^XA"), 1) << impresso.constData();
    EXPECT_EQ(impresso.count("^XZ"), 1) << impresso.constData();
    EXPECT_EQ(impresso.count("^FS"), 2) << impresso.constData();
    EXPECT_FALSE(impresso.contains('~')) << impresso.constData();
    if (c.simples) {
        EXPECT_EQ(impresso, preenchida);
    }
    const auto etiquetas = zpl::renderizarZpl(impresso, 8);
    ASSERT_EQ(etiquetas.size(), 1u) << impresso.constData();
    const auto esperadas = zpl::renderizarZpl(referencia(bytesDoValor, codigoDePagina), 8);
    ASSERT_EQ(esperadas.size(), 1u);
    EXPECT_EQ(etiquetas[0].imagem, esperadas[0].imagem);
    if (!c.codigoBarras) return;
    EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
    const QImage& imagem = etiquetas[0].imagem;
    const leitura::Lido lido =
        leitura::decodificar(imagem.copy(0, 140, imagem.width(), imagem.height() - 140), ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(lido.valido) << impresso.constData();
    EXPECT_EQ(lido.texto, std::string(c.valor));
}

class NaPorta : public DemoPlant {
protected:
    QByteArray impresso() const {
        QFile f(porta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

class ValorComoTexto : public NaPorta, public ::testing::WithParamInterface<CasoValor> {};

TEST_P(ValorComoTexto, InATemplate) {
    const CasoValor& c = GetParam();
    const QString valor = QString::fromUtf8(c.valor);
    layout(60, "SELECT :CODIGO_PRODUTO V FROM DUAL", QString::fromLatin1(kModelo).arg("<<V>>", "^CI28"));
    labels::TParametrosEtiquetaList parametros;
    parametros.Add("CODIGO_PRODUTO", valor, labels::ftString);
    ASSERT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "1", 60));
    QByteArray texto = impresso();
    ASSERT_TRUE(texto.endsWith("\r\n"));
    texto.chop(2);
    confereEtiqueta(texto, valor.toUtf8(), c, "^CI28", QString::fromLatin1(kModelo).arg(valor, "^CI28").toUtf8());
}

TEST_P(ValorComoTexto, InARegisterLayout) {
    const CasoValor& c = GetParam();
    const QString valor = QString::fromUtf8(c.valor);
    layout(91, "SELECT :CODIGO_PRODUTO V FROM DUAL", {}, {}, {}, 0);
    int campo = 9100;
    auto registro = [&](int id, int ordem, const std::vector<std::pair<const char*, const char*>>& campos) {
        exec("INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) "
             "VALUES (:i, 91, :o, 0)",
             {{"i", id}, {"o", ordem}});
        int o = 0;
        for (const auto& [tipo, conteudo] : campos)
            exec("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
                 "conteudo, tamanho, elimina_espaco_vazio) VALUES (:id, :r, :o, :t, :c, 0, 0)",
                 {{"id", ++campo}, {"r", id}, {"o", ++o}, {"t", tipo}, {"c", conteudo}});
    };
    registro(911, 1, {{"C", "^XA^CI27^PW1000^LL300"}});
    registro(912, 2, {{"C", "^FO30,30^A0N,30,30^FD"}, {"V", "V"}, {"C", "^FS"}});
    registro(913, 3, {{"C", "^FO30,150^BY2^BCN,100,N,N,N^FD"}, {"V", "V"}, {"C", "^FS"}});
    registro(914, 4, {{"C", "^XZ"}});
    job.etiqueta.idLayoutImpressao = 91;
    job.etiqueta.codigoProduto = valor;
    job.etiqueta.numeroCaixa =
        QString("VT%1P%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(labels::ImprimirLayout(job, false)) << (mensagens().empty() ? "" : qPrintable(mensagens()[0].text));
    // The port gets the file's lines joined, in the printer's code page.
    QByteArray texto = impresso();
    ASSERT_TRUE(texto.endsWith("\r\n"));
    texto.chop(2);
    confereEtiqueta(texto, platform::toAnsi(valor), c, "^CI27",
                    platform::toAnsi(QString::fromLatin1(kModelo).arg(valor, "^CI27")));
}

INSTANTIATE_TEST_SUITE_P(Casos, ValorComoTexto, ::testing::ValuesIn(kValores),
                         [](const auto& info) { return std::string(info.param.nome); });

// A layout with a Unicode field goes to the printer as one text: its decoded values are values too.
TEST_F(NaPorta, AUnicodeFieldsDecodedTextIsAValueToo) {
    layout(92, "SELECT '41005E0058005A00' HEX FROM DUAL", {}, {}, {}, 0);
    exec("INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) "
         "VALUES (921, 92, 1, 0)");
    int campo = 9200;
    for (const auto& [tipo, conteudo] : {std::pair("C", "^XA^FO1,1^FD"), std::pair("U", "HEX"), std::pair("C", "^FS^XZ")})
        exec("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
             "conteudo, tamanho, elimina_espaco_vazio) VALUES (:id, 921, :o, :t, :c, 0, 0)",
             {{"id", ++campo}, {"o", campo - 9200}, {"t", tipo}, {"c", conteudo}});
    job.etiqueta.idLayoutImpressao = 92;
    job.etiqueta.numeroCaixa = QString("VU%1").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(labels::ImprimirLayout(job, false)) << (mensagens().empty() ? "" : qPrintable(mensagens()[0].text));
    EXPECT_EQ(impresso(), QByteArray("^XA^FO1,1^FH^FDA_5EXZ^FS^XZ\r\n"));
}

// A layout's own ^FH keeps its escape character, and its own text is left as it is; the ^FH this
// program adds makes the field's own text escape its "_". Fields whose values need nothing, and
// values outside field data, are shown too.
TEST(TextoEtiqueta, EscapesFitTheFieldTheValueStandsIn) {
    const struct {
        const char* oque;
        const char* modelo;  // <<V>>: the value
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"the layout's ^FH with its own character", "^XA^FO1,1^FH\\^FD\\41<<V>>^FS^XZ", "\\^_", "^XA^FO1,1^FH\\^FD\\41\\5C\\5E_^FS^XZ"},
        {"the layout's ^FH with the default character", "^XA^FO1,1^FH^FD_41<<V>>^FS^XZ", "_", "^XA^FO1,1^FH^FD_41_5F^FS^XZ"},
        {"an added ^FH and the field's own text", "^XA^FO1,1^FDLOTE_A <<V>>^FS^XZ", "^", "^XA^FO1,1^FH^FDLOTE_5FA _5E^FS^XZ"},
        {"a field without ^FH and a value that needs nothing", "^XA^FO1,1^FDLOTE_A <<V>>^FS^XZ", "_5E",
         "^XA^FO1,1^FDLOTE_A _5E^FS^XZ"},
        {"the ^FH of the field before", "^XA^FO1,1^FH^FD_41^FS^FO1,9^FD<<V>>^FS^XZ", "_", "^XA^FO1,1^FH^FD_41^FS^FO1,9^FD_^FS^XZ"},
        {"a value in a command's parameter", "^XA^PQ<<V>>^FO1,1^FDX^FS^XZ", "2^XZ~JA", "^XA^PQ2XZJA^FO1,1^FDX^FS^XZ"},
        {"a value in a comment", "^XA^FX<<V>>^FO1,1^FDX^FS^XZ", "A^XZ", "^XA^FXAXZ^FO1,1^FDX^FS^XZ"},
        {"a value in a field whose data has no end", "^XA^FO1,1^FD<<V>>", "^XZ", "^XA^FO1,1^FH^FD_5EXZ"},
        {"a changed format prefix", "^XA^CC++FO1,1+FD<<V>>+FS+XZ", "+A", "^XA^CC++FO1,1+FH+FD_2BA+FS+XZ"},
        {"text that is no ZPL label", "PESO <<V>> KG", "^XZ", "PESO ^XZ KG"},
        {"a marker's text in a value", "^XA^FD<<V>> <<W>>^FS^XZ", "<<W>>", "^XA^FD<<W>> w^FS^XZ"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        labels::TextoEtiqueta texto(QString::fromUtf8(c.modelo));
        texto.substituir("<<V>>", QString::fromUtf8(c.valor));
        texto.substituir("<<W>>", "w");
        EXPECT_EQ(texto.zpl(labels::CodificacaoEtiqueta::Utf8), QString::fromUtf8(c.esperado));
    }
}

// The error label prints the failed box's message, and with it the code the reader scanned.
TEST_F(NaPorta, TheErrorLabelPrintsAScannedCodeAsText) {
    exec("INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, data_criacao, "
         "mensagem_erro) VALUES (4711, 1, SYSDATE, :m)",
         {{"m", "ERROR_0003: Leitura inválida: 0001^XZ^XA^FO30,30^A0N,60,60^FDFALSA 999.999 KG^FS^XZ"}});
    labels::TParametrosEtiquetaList parametros;
    parametros.Add("NUMERO_CAIXA", "4711", labels::ftString);
    ASSERT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "1", 3));
    const QByteArray texto = impresso();
    EXPECT_EQ(texto.count("^XA"), 1) << texto.constData();
    const auto etiquetas = zpl::renderizarZpl(texto, 8);
    ASSERT_EQ(etiquetas.size(), 1u);
    EXPECT_TRUE(etiquetas[0].avisos.isEmpty()) << qPrintable(etiquetas[0].avisos.join('\n'));
    EXPECT_TRUE(texto.contains("^FH^FDLeitura inválida: 0001_5EXZ_5EXA_5EFO30,30_5EA0N,60,60_5EFDFALSA 999.999 KG_5EFS_5EXZ^FS"))
        << texto.constData();
}

}  // namespace
