// Choosing the layout of a label and binding the box data to its data query.
#include <QFile>

#include "support/DemoPlant.h"
#include "labels/LayoutImpressao.h"
#include "labels/TParametrosEtiqueta.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "sql/Query.h"

namespace {

class Layout : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        platform::FormatSettings fs;
        fs.decimalSeparator = u',';
        fs.thousandSeparator = u'.';
        // Held in a member because the separators must stay in force after SetUp returns, for the
        // whole test.
        formato = std::make_unique<platform::FormatSettingsGuard>(fs);
    }
    // A port file that cannot be opened gives empty bytes, so a print that did not happen fails
    // the comparison with the expected label.
    QByteArray impresso() const {
        QFile f(porta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<platform::FormatSettingsGuard> formato;
};

// Every template parameter the query names is bound from the record (or its lookup) with its
// kind; "peso" in lower case is the same parameter as PESO.
const char* kSqlVocabulario =
    "SELECT :NUMERO_CAIXA NC, :peso PESO, TO_CHAR(:DATA_PRODUCAO, 'DD/MM/YYYY HH24:MI') DP, "
    ":CODIGO_EMPRESA CE, :EMPRESA EMP, :MAQUINA MAQ, :EMPRESA_CONECTADA EC, :BANDA BANDA, "
    ":RASTREABILIDADE RAST, :EXTRA EXTRA FROM DUAL";
const char* kModeloVocabulario = "<<NC>>|<<PESO>>|<<DP>>|<<CE>>|<<EMP>>|<<MAQ>>|<<EC>>|<<BANDA>>|<<RAST>>|<<EXTRA>>";

struct CasoEmpresa {
    double linha;
    const char* empresa;  // CODIGO_EMPRESA and EMPRESA
};

TEST_F(Layout, TemplateParametersCarryTheBoxDataAndTheExtraRows) {
    layout(50, kSqlVocabulario, kModeloVocabulario);
    sql::Query extras;
    // An extra row named like a parameter of the vocabulary never wins over it.
    extras.setSql("SELECT 'EXTRA' PARAMETRO, 'valor extra' VALOR FROM DUAL "
                  "UNION ALL SELECT 'NUMERO_CAIXA', 'ignorado' FROM DUAL");
    // The extra rows are fetched before the job gets the query. EXTRA is then found through its
    // PARAMETRO value and printed from VALOR.
    extras.open();
    auto& e = job.etiqueta;
    // The two layouts differ so that the output proves which one was used: passing true to
    // ImprimirLayout prints layout 50, whose template lists the fields compared below.
    e.idLayoutImpressao = 1;
    e.idLayoutImpressaoSecundaria = 50;
    e.numeroCaixa = "00000047012";
    e.pesoLiquido = 12.5;
    e.dataProducao = platform::DateTime::fromCalendar(2024, 3, 5, 14, 30);
    e.codigoEmpresa = 7;
    e.banda = 2;
    e.rastreabilidade = "RASTRO-1";
    e.Q_ParametrosAdicionais = &extras;

    // The company comes from the line when there is one, else from the record.
    for (const CasoEmpresa& c : {CasoEmpresa{1, "1"}, CasoEmpresa{0, "7"}}) {
        SCOPED_TRACE(c.linha);
        e.idLinhaProducao = c.linha;
        // Cleared in each pass, so that the second pass cannot succeed on the flag left by the
        // first.
        job.etiquetaImpressa = false;
        ASSERT_TRUE(labels::ImprimirLayout(job, true)) << mensagens().size();
        EXPECT_TRUE(job.etiquetaImpressa);
        EXPECT_EQ(impresso(), QString("00000047012|12,5|05/03/2024 14:30|%1|%1|1|1|2|RASTRO-1|valor extra\r\n")
                                  .arg(c.empresa)
                                  .toUtf8());
    }
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(Layout, InternalLabelJobsGetTheirOwnTemplateParameters) {
    layout(50, "SELECT :EMPRESA EMP, :REPRESENTANTE REP, :QUANTIDADE_ETIQUETAS QE, :CODIGO_BARRA CB FROM DUAL",
           "<<EMP>>|<<REP>>|<<QE>>|<<CB>>");
    job.etiqueta.idLayoutImpressao = 50;
    job.etiqueta.codigoProduto = "10101";
    job.etiqueta.codigoBarrasEtiquetaInterna = "7890001";
    job.quantidadeEtiquetasInternas = 5;

    job.etiqueta.etiquetaInterna = true;
    EXPECT_TRUE(labels::ImprimirLayout(job, false));
    // In an internal job EMPRESA carries the product code 10101 and not a company. REPRESENTANTE
    // and QUANTIDADE_ETIQUETAS both print the count of 5.
    EXPECT_EQ(impresso(), QByteArray("10101|5|5|7890001\r\n"));

    // An ordinary job does not know these names.
    QFile::remove(porta);
    job.etiqueta.etiquetaInterna = false;
    // EMPRESA is known to ordinary jobs too, so the error names REPRESENTANTE, the first parameter
    // of the query that is not. The old port file was removed above, so a file found now could
    // come just from this call.
    EXPECT_FALSE(labels::ImprimirLayout(job, false));
    EXPECT_FALSE(job.etiquetaImpressa);
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_EQ(mensagens(), std::vector{mensagemPadrao("Parâmetro (REPRESENTANTE) informado no SQL do Layout de "
                                                      "Etiqueta (50) não previsto na Rotina de Impressão",
                                                      20)});
}

TEST_F(Layout, SecondaryLayoutBelowOneIsNone) {
    job.etiqueta.idLayoutImpressao = 77;  // would fail if it were used
    // Layout ids are floating-point numbers, and a secondary id below 1 means that there is none.
    // The call then returns true without printing and leaves etiquetaImpressa as it was, so true
    // alone does not prove a print.
    job.etiqueta.idLayoutImpressaoSecundaria = 0.9;
    job.etiquetaImpressa = false;
    EXPECT_TRUE(labels::ImprimirLayout(job, true));
    EXPECT_FALSE(job.etiquetaImpressa);
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(Layout, MissingLayoutIsShownAndEndsTheJob) {
    job.etiqueta.idLayoutImpressao = 77;
    // Unlike the print failures below, which return false, a missing layout throws after its
    // message has been shown. Callers must let SilentAbort pass to end the job.
    EXPECT_THROW(labels::ImprimirLayout(job, false), platform::SilentAbort);
    EXPECT_EQ(mensagens(), std::vector{mensagemPadrao("Verifique a existência do Layout Informado(77)!", 20)});
}

// A null pointer keeps the fixture's setting or means that no cancellation is expected. An empty
// sqlFixa leaves the layout's own query in use.
struct CasoFalha {
    const char* nome;
    const char* dados;       // the layout's data query
    const char* sqlFixa;
    const char* porta;       // nullptr: the fixture's file
    const char* resolucao;   // the station's resolution code; nullptr: as the demo has it
    const char* mensagem;
    const char* motivo;      // reason code of the box's cancellation; nullptr: the box stays
};

const char* kDadosCaixa = "SELECT :NUMERO_CAIXA NC FROM DUAL";

// Printing problems are shown with the error's own text; the label counts as not printed. A
// label that nothing could be printed for cancels its box, as register-and-field layouts do; a
// printer problem keeps it, so that the label can be printed again.
const CasoFalha kFalhas[] = {
    {"PortCannotBeOpened", kDadosCaixa, "", "/nao/existe/etiqueta.prn", nullptr,
     "Problemas ao abrir conexão com a porta /nao/existe/etiqueta.prn da impressora !", nullptr},
    {"ReplacementQueryNamesAParameterTheLayoutDoesNot", kDadosCaixa, "SELECT :PESO P FROM DUAL", nullptr, nullptr,
     "Parâmetro (PESO) informado no SQL do Layout de Etiqueta (50) não previsto na Rotina de Impressão", nullptr},
    {"QueryWithoutRows", "SELECT :NUMERO_CAIXA NC FROM DUAL WHERE 1 = 0", "", nullptr, nullptr,
     "Etiqueta não impressa, faça a pesagem novamente.Layout (50) ! Parametros: NUMERO_CAIXA = 00000047012\r"
     "Total parametros: 1",
     "02-"},
    {"StationResolutionWithoutTemplate", kDadosCaixa, "", nullptr, "4",
     "O Layout Etiqueta (50) não tem código ZPL para a resolução de impressora \"4\". Por favor verifique.", "03-"},
};

class LayoutFalha : public Layout, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(LayoutFalha, IsShownAndTheLabelIsNotPrinted) {
    const CasoFalha& c = GetParam();
    layout(50, c.dados, "<<NC>>");
    if (c.resolucao)
        exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = :r WHERE estacao = 'ESTEIRA-DEMO'",
             {{"r", c.resolucao}});
    // The box this job recorded.
    exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso) "
         "VALUES (950, '00000047012', 1, 20)");
    job.etiqueta.geraLoteEntrada = true;
    // Ties the job to the box inserted above. A cancellation must remove box 950, the one this job
    // recorded.
    job.etiqueta.idLoteEntradaGerado = 950.0;
    job.etiqueta.idLayoutImpressao = 50;
    job.etiqueta.numeroCaixa = "00000047012";
    job.etiqueta.sqlFixaImpressao = c.sqlFixa;
    if (c.porta) job.etiqueta.portaImpressora = c.porta;
    // Starts as true so that the check after the call proves that the failure itself cleared the
    // flag.
    job.etiquetaImpressa = true;
    EXPECT_FALSE(labels::ImprimirLayout(job, false));
    EXPECT_FALSE(job.etiquetaImpressa);
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_EQ(mensagens(), std::vector{mensagemPadrao(c.mensagem, 20)});
    // MAX returns one row even when no cancellation was recorded, with a null value. That lets the
    // same query serve both outcomes.
    const sql::Value motivo =
        one("SELECT MAX(motivo) FROM korva_pcp.lote_entrada_cancelamento WHERE id_lote_entrada = 950");
    // A cancelled box leaves lote_entrada, and its reason is kept in lote_entrada_cancelamento as
    // code plus message, for example "02-" followed by the text shown. For the other failures the
    // box must still be there and have no reason.
    if (c.motivo) {
        EXPECT_EQ(motivo.toString(), QString(c.motivo) + c.mensagem);
        EXPECT_EQ(count("SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 950"), 0);
    } else {
        EXPECT_TRUE(motivo.isNull()) << qPrintable(motivo.toString());
        EXPECT_EQ(count("SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 950"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, LayoutFalha, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Layout, DemoBoxLayoutPrintsTheRecordedBox) {
    exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, data_validade, "
         "sequencial_produto, peso, quantidade, tara_total, id_linha_producao, id_tabela_pcp) "
         "VALUES (1, '00000047012', 45356, 45446, 1, 20.25, 12, 0.8, 1, 1)");
    job.etiqueta.idLayoutImpressao = 1;
    job.etiqueta.numeroCaixa = "00000047012";
    ASSERT_TRUE(labels::ImprimirLayout(job, false)) << (mensagens().empty() ? "" : qPrintable(mensagens()[0].text));
    const QString label = QString::fromUtf8(impresso());
    EXPECT_TRUE(label.startsWith("^XA\n^CI28\n^PW800\n")) << qPrintable(label);
    EXPECT_TRUE(label.endsWith("^XZ\r\n"));
    EXPECT_TRUE(label.contains("^FDFrigorífico Esteira Demonstração Ltda^FS"));
    // The weight 20.25 prints with three decimals and a point, although the fixture sets a decimal
    // comma.
    EXPECT_TRUE(label.contains("^FDPESO LIQUIDO: 20.250 KG^FS"));
    // The digits end with the box number 00000047012, and the product code 10101 stands before it,
    // filled up with zeros on the left.
    EXPECT_TRUE(label.contains("^FD00001010100000047012^FS"));
    // An unfilled marker stays in the text, so this finds any template field that the query did
    // not supply.
    EXPECT_FALSE(label.contains("<<"));
    EXPECT_FALSE(one("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 1").isNull());
}

// Add returns the new entry's position and accepts a name twice. A search by name then gives the
// first, so the second peso can be reached just by its position. Letter case is ignored for
// accented letters too. An unknown name gives a null pointer, while a position past the end
// throws.
TEST(TParametrosEtiquetaList, FindsTheFirstEntryOfANameInAnyLetterCase) {
    labels::TParametrosEtiquetaList lista;
    EXPECT_EQ(lista.Add("PESO", 1.5, labels::ftFloat), 0);
    EXPECT_EQ(lista.Add("peso", 9.0, labels::ftFloat), 1);
    EXPECT_EQ(lista.Add("DESCRIÇÃO", "ç", labels::ftString), 2);
    EXPECT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Params("Peso"), lista.Items(0));
    EXPECT_EQ(lista.GetParam("descrição"), lista.Get(2));
    EXPECT_EQ(lista.GetParam("PESO_BRUTO"), nullptr);
    EXPECT_THROW(lista.Get(3), std::out_of_range);
}

}  // namespace
