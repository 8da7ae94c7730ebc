// Register-and-field layouts: the database formats each field, lines are built per register and
// the print file (or, for Unicode fields, the whole text) goes to the printer.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

#include "support/DemoPlant.h"
#include "support/JobThread.h"
#include "labels/LayoutImpressao.h"
#include "labels/LayoutRegistroCampo.h"
#include "platform/FormatSettings.h"
#include "sql/Query.h"

namespace {

class RegistroCampo : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        // The print folder is shared by the tests that run at once: a box number of this process.
        job.etiqueta.numeroCaixa =
            QString("RC%1P%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(QCoreApplication::applicationPid());
    }
    void TearDown() override {
        for (const QString& f : sobras) QFile::remove(f);
    }
    QByteArray impresso() const {
        QFile f(porta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void registro(int id, int ordem, int fixo) {
        exec("INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) "
             "VALUES (:i, 90, :o, :f)",
             {{"i", id}, {"o", ordem}, {"f", fixo}});
    }
    void campo(int registro, int ordem, const QString& tipo, const QString& conteudo, const QString& formato = {},
               int tamanho = 0, int trim = 0) {
        exec("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
             "conteudo, formato, tamanho, elimina_espaco_vazio) VALUES (:id, :r, :o, :t, :c, :f, :n, :e)",
             {{"id", ++campos}, {"r", registro}, {"o", ordem}, {"t", tipo}, {"c", conteudo},
              {"f", formato.isEmpty() ? sql::Value() : sql::Value(formato)}, {"n", tamanho}, {"e", trim}});
    }
    // Layout 90 on its data query, with registers 1 (free) and 2 (fixed width).
    void layoutTeste(const QString& dados) {
        layout(90, dados, {}, {}, {}, 0);
        registro(901, 1, 0);
        registro(902, 2, 1);
        job.etiqueta.idLayoutImpressao = 90;
    }
    QString pastaKorva() const { return QDir::tempPath() + "/KORVA/"; }
    // The label's own box (written by the job), for a carcass badge of today's slaughter.
    void caixaComCarcaca() {
        exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso) "
             "VALUES (950, :n, 1, 20)",
             {{"n", job.etiqueta.numeroCaixa}});
        job.etiqueta.geraLoteEntrada = true;
        job.etiqueta.idLoteEntradaGerado = 950.0;
        job.etiqueta.setaImpressaoClassificacaoFinalRastreabilidade = true;
        job.etiqueta.cracha = "0007A";
        job.etiqueta.dataAbate = one("SELECT MAX(data_abate) FROM korva_pec.registro_abate");
    }
    // Why the box was cancelled; empty while it stands.
    QString motivoCancelamento() {
        const sql::Value m = one("SELECT MAX(motivo) FROM korva_pcp.lote_entrada_cancelamento WHERE id_lote_entrada = 950");
        return m.isNull() ? QString() : m.toString();
    }
    int caixaGravada() { return count("SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 950"); }
    int carcacasImpressas() {
        return count("SELECT COUNT(*) FROM korva_pec.registro_abate WHERE cracha LIKE '0007%' AND imprimiu = 1");
    }

    int campos = 9000;
    QStringList sobras;
};

const char* kDados = "SELECT 1234.5 PESO, 'AB' TEXTO, :NUMERO_CAIXA CAIXA FROM DUAL";

TEST_F(RegistroCampo, EachRegisterIsOneTrimmedLineAndFixedRegistersPadTheirFields) {
    layoutTeste(kDados);
    caixaComCarcaca();
    campo(901, 1, "C", "  CAIXA ");
    campo(901, 2, "V", "CAIXA", {}, 0, 0);
    campo(902, 1, "V", "TEXTO", {}, 10);
    campo(902, 2, "V", "PESO", "9G999D99", 10);
    ASSERT_TRUE(labels::ImprimirLayout(job, false)) << (mensagens().empty() ? "" : qPrintable(mensagens()[0].text));
    // The port receives the file's lines joined, followed by CR LF.
    EXPECT_EQ(QString::fromLatin1(impresso()), "CAIXA " + job.etiqueta.numeroCaixa + "AB        1.234,50\r\n");
    EXPECT_TRUE(mensagens().empty());
    EXPECT_FALSE(QFile::exists(pastaKorva() + "etiqueta_" + job.etiqueta.numeroCaixa));
    EXPECT_FALSE(job.Impressaodll);
    EXPECT_FALSE(one("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 90").isNull());
    // A printed label keeps its box and marks both sides of the carcass printed.
    EXPECT_EQ(caixaGravada(), 1);
    EXPECT_EQ(motivoCancelamento(), "");
    EXPECT_EQ(carcacasImpressas(), 2);
}

TEST_F(RegistroCampo, LinesFollowTheRegisterOfEachColumnAndEveryRowStartsAfresh) {
    sql::Query q;
    q.setSql("SELECT ' a ' X1, 'b ' X1, 'c' X2, ' d' X2 FROM DUAL UNION ALL SELECT 'e', 'f', 'g', 'h' FROM DUAL");
    q.open();
    EXPECT_EQ(labels::montarLinhas(q, {1, 1, 2, 2}), QStringList({"a b", "c d", "ef", "gh"}));
}

TEST_F(RegistroCampo, AUnicodeFieldSendsTheWholeLabelAsOneTextWithoutLineBreaks) {
    layoutTeste("SELECT '41004200' HEX, 'x' TEXTO FROM DUAL");
    campo(901, 1, "C", "^FD");
    campo(901, 2, "U", "HEX");
    campo(902, 1, "V", "TEXTO", {}, 3);
    ASSERT_TRUE(labels::ImprimirLayout(job, false));
    EXPECT_EQ(impresso(), QByteArray("^FDABx  \r\n"));
    EXPECT_FALSE(job.Impressaodll);
}

TEST_F(RegistroCampo, ALeftoverPrintFileIsKeptAndTheLabelTakesATimeStampedName) {
    layoutTeste(kDados);
    campo(901, 1, "V", "TEXTO");
    QDir().mkpath(pastaKorva());
    const QString sobra = pastaKorva() + "etiqueta_" + job.etiqueta.numeroCaixa;
    sobras << sobra;
    QFile f(sobra);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    ASSERT_TRUE(labels::ImprimirLayout(job, false));
    EXPECT_EQ(impresso(), QByteArray("AB\r\n"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
}

enum class Falha {
    Inativo,
    ColunaInexistente,
    SemRegistros,
    SobrasDemais,
    PortaArquivoFechada,   // the print file cannot reach the port
    PortaDiretaFechada,    // a Unicode label cannot reach the port
    GenericArquivoSemServidor,  // "GENERIC" with no print server: print file
    GenericDiretaSemServidor,   // "GENERIC" with no print server: Unicode label
};

struct CasoFalha {
    const char* nome;
    Falha falha;
    std::vector<std::pair<QString, int>> esperadas;  // text prefix and font
    QString motivo;                                  // prefix of the box's cancellation reason
};

const QString kErro = "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r90 - TESTE!\r\r";

class RegistroCampoFalha : public RegistroCampo, public ::testing::WithParamInterface<CasoFalha> {
protected:
    void TearDown() override {
        if (servidorAnterior) qputenv("CUPS_SERVER", *servidorAnterior);
        RegistroCampo::TearDown();
    }
    void semServidorDeImpressao() {
        const QByteArray anterior = qgetenv("CUPS_SERVER");
        servidorAnterior = anterior;
        qputenv("CUPS_SERVER", tmp.path("sem-servidor.sock").toLocal8Bit());
        job.etiqueta.portaImpressora = "GENERIC";
    }
    void preparar(Falha falha) {
        switch (falha) {
        case Falha::PortaDiretaFechada:
            campo(902, 1, "U", "HEX", {}, 0, 1);
            [[fallthrough]];
        case Falha::PortaArquivoFechada:
            job.etiqueta.portaImpressora = tmp.path("sem/pasta/porta");
            break;
        case Falha::GenericDiretaSemServidor:
            campo(902, 1, "U", "HEX", {}, 0, 1);
            [[fallthrough]];
        case Falha::GenericArquivoSemServidor:
            semServidorDeImpressao();
            break;
        case Falha::Inativo:
            exec("UPDATE korva_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 90");
            break;
        case Falha::ColunaInexistente:
            campo(902, 2, "V", "NAO_EXISTE");
            break;
        case Falha::SemRegistros:
            exec("UPDATE korva_ven.layout_exp SET sql = :s WHERE id_layout_exp = 90",
                 {{"s", QString(kDados) + " WHERE 1 = 0"}});
            break;
        case Falha::SobrasDemais: {
            // The time-stamped names of the next seconds are taken too.
            QDir().mkpath(pastaKorva());
            const QString base = pastaKorva() + "etiqueta_" + job.etiqueta.numeroCaixa;
            QStringList nomes{base};
            const QDateTime agora = QDateTime::currentDateTime();
            for (int s = 0; s < 30; ++s) nomes << base + agora.addSecs(s).toString("ddMMyy_HH_mm_ss");
            for (const QString& n : nomes) {
                QFile f(n);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                sobras << n;
            }
            break;
        }
        }
    }
    std::optional<QByteArray> servidorAnterior;
};

TEST_P(RegistroCampoFalha, IsShownCancelsTheBoxWithItsReasonAndMarksNoCarcass) {
    layoutTeste(QString(kDados).replace("FROM DUAL", ", '41004200' HEX FROM DUAL"));
    campo(901, 1, "V", "TEXTO");
    caixaComCarcaca();
    preparar(GetParam().falha);
    // On a thread of its own, as a label job prints: the print system's server is taken per thread.
    EXPECT_FALSE(emThread([&] { return labels::ImprimirLayout(job, false); }));
    EXPECT_TRUE(impresso().isEmpty());
    const auto ms = mensagens();
    ASSERT_EQ(ms.size(), GetParam().esperadas.size());
    for (size_t i = 0; i < ms.size(); ++i) {
        EXPECT_TRUE(ms[i].text.startsWith(GetParam().esperadas[i].first)) << qPrintable(ms[i].text);
        EXPECT_EQ(ms[i].fontSize, GetParam().esperadas[i].second);
    }
    EXPECT_FALSE(one("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 90").isNull());
    // The box does not stay in stock without its label, and says why.
    EXPECT_EQ(caixaGravada(), 0);
    EXPECT_TRUE(motivoCancelamento().startsWith(GetParam().motivo)) << qPrintable(motivoCancelamento());
    if (GetParam().motivo != "04-Falha na impressão" && !ms.empty()) {
        EXPECT_EQ(motivoCancelamento(), GetParam().motivo.left(3) + ms.back().text);
    }
    EXPECT_EQ(carcacasImpressas(), 0);
}

const QString kSemRegistros = "Etiqueta não impressa, faça a pesagem novamente.Layout (90) ! Parametros: NUMERO_CAIXA = ";
const QString kFalhaImpressao = "04-Falha na impressão";
const QString kGeneric = "Problemas ao abrir conexão com a porta GENERIC da impressora !";

INSTANTIATE_TEST_SUITE_P(
    Casos, RegistroCampoFalha,
    ::testing::Values(
        CasoFalha{"Inativo", Falha::Inativo,
                  {{"O Layout Informado(90) encontra-se inativo! Por favor, verifique!", 20},
                   {kErro + "Operation aborted", 9}},
                  "03-" + kErro + "Operation aborted"},
        CasoFalha{"ColunaInexistente", Falha::ColunaInexistente, {{kErro, 9}}, "03-" + kErro},
        CasoFalha{"SemRegistros", Falha::SemRegistros, {{kSemRegistros, 20}}, "02-" + kSemRegistros},
        CasoFalha{"SobrasDemais", Falha::SobrasDemais, {{kErro + "Operation aborted", 9}},
                  "03-" + kErro + "Operation aborted"},
        CasoFalha{"PortaArquivoFechada", Falha::PortaArquivoFechada, {{"Problemas ao abrir a porta ", 20}},
                  kFalhaImpressao},
        CasoFalha{"PortaDiretaFechada", Falha::PortaDiretaFechada,
                  {{"Problemas ao abrir conexão com a porta ", 20}}, kFalhaImpressao},
        CasoFalha{"GenericArquivoSemServidor", Falha::GenericArquivoSemServidor, {{kGeneric, 20}}, kFalhaImpressao},
        CasoFalha{"GenericDiretaSemServidor", Falha::GenericDiretaSemServidor, {{kGeneric, 20}}, kFalhaImpressao}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegistroCampo, TheDemoRegisterLayoutPrintsARecordedBox) {
    platform::FormatSettings fs;
    platform::FormatSettingsGuard guard(fs);
    exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, data_validade, "
         "sequencial_produto, peso, quantidade, tara_total, id_linha_producao, id_tabela_pcp) "
         "VALUES (1, :n, 45356, 45446, 3, 1234.5, 12, 0.8, 1, 1)",
         {{"n", job.etiqueta.numeroCaixa}});
    job.etiqueta.idLayoutImpressao = 2;
    ASSERT_TRUE(labels::ImprimirLayout(job, false)) << (mensagens().empty() ? "" : qPrintable(mensagens()[0].text));
    // The print file goes out in Windows-1252, and the layout tells the printer so (^CI27): the
    // accented description arrives as the printer will read it.
    const QByteArray bytes = impresso();
    EXPECT_TRUE(bytes.startsWith("^XA^CI27^PW800^LL600^FO30,30^A0N,44,44^FDCONTRA FIL\xC9 BOVINO RESFRIADO^FS"))
        << bytes.toStdString();
    const QString label = QString::fromLatin1(bytes);
    EXPECT_TRUE(label.contains("^FO30,150^A0N,36,36^FDPESO LIQUIDO: 1.234,500 KG^FS")) << qPrintable(label);
    EXPECT_TRUE(label.contains("PRODUCAO: 05/03/2024   VALIDADE: 03/06/2024^FS")) << qPrintable(label);
    EXPECT_TRUE(label.contains("^FD" + job.etiqueta.numeroCaixa + "^FS")) << qPrintable(label);
    EXPECT_TRUE(label.endsWith("^XZ\r\n"));
}

}  // namespace
