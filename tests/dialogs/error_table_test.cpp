// The station's error-table report: its rows, its PDF, the logo read once, and the esteira
// "dialog" command that shows it and the search on their own.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include "support/ModalDriver.h"
#include "support/SearchFixture.h"
#include "dialogs/ReportViewer.h"
#include "dialogs/TF_Preview.h"
#include "dialogs/ErrorTableReport.h"

namespace dialogs {
namespace {

// Defined ahead of kTable on purpose: globals in one source file are initialized in order, and the
// table copies these strings.
const QString kSample1 = "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g";
const QString kSample2 = "CCCCCCCCCSSSSSSSSSSTPP%12345g";

// Expected rows in report order, compared by index, so a new code must be added at its proper
// place. Fields are codigo, descricao, label1 and label2. From 0011 on both labels are empty,
// which the PDF test relies on to skip the label check.
const ErrorTableReport::Row kTable[] = {
    {"0001", "Não leitura de pré-etiqueta na balança", "CB1_Balanza = 0000000000000000000000 Peso = 12345g",
     "0000000000000000000000%12345g"},
    {"0002", "Não leitura de peso na balança", "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g",
     "CCCCCCCCCSSSSSSSSSSTPP%00000g"},
    {"0003", "Peso fora do range ou diferente com o primário", kSample1, kSample2},
    {"0004", "Código não gerado no encaixotamento (Caixa não existe)", kSample1, kSample2},
    {"0005", "Código com etiqueta de caixa gerada (Caixa já utilizada)", kSample1, kSample2},
    {"0006", "Código sem ordem de produção", kSample1, "CCCCCCCCCSSSSSSSSSSTPP"},
    {"0007", "Peso médio não coincide com pesagem", kSample1, kSample2},
    {"0008", "Peso abaixo do permitido", kSample1, kSample2},
    {"0009", "Peso acima do permitido", kSample1, kSample2},
    {"0010", "ERROR_0010: Não leitura de quantidade de peças", kSample1, "CCCCCCCCCSSSSSSSSSST00%12345g"},
    {"0011", "Quantidade de peças abaixo do permitido", "", ""},
    {"0012", "Quantidade de peças acima do permitido", "", ""},
    {"0013", "Quantidade de OP acima do permitido", "", ""},
    {"0014", "Linha de produção não está ativa ou não pertence a linha automática", "", ""},
    {"0015", "Utilização de peso padrão fora do limite mínimo e máximo permitidos", "", ""},
    {"0016", "Item já concluído!", "", ""},
    {"0017", "Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima "
             "que entrou na produção!", "", ""},
    {"0018", "Coleta de amostra não realizada!", "", ""},
    {"0019", "Layout de etiqueta com diferença no tamanho de caracteres permitidos.", "", ""},
    {"0020", "Caixa selecionada para Coleta de Amostra.", "", ""},
    {"0021", "O.P já atingiu a quantidade de peso programada para este produto.", "", ""},
    {"0022", "Falta pesar o restante da O.P", "", ""},
    {"9992", "Erro na impressão da etiqueta testeira", "", ""},
    {"9993", "Erro ao montar estrutura de leitura: Quantidade de tag's divergente", "", ""},
    {"9994", "Erro ao buscar nomes da tag's na tabela de parâmetros", "", ""},
    {"9995", "Tag referente ao servidor divergente ou não parametrizada", "", ""},
    {"9996", "Tag referente ao identificador de leitura divergente ou não parametrizada", "", ""},
    {"9997", "Tag referente aos dados da balança divergente ou não parametrizada", "", ""},
    {"9998", "Tag referente a confirmação de leitura divergente ou não parametrizada", "", ""},
    {"9999", "Erro geral", "", ""},
};

// What a finished program left behind. The code stays -1 when it did not start, ran out of time or
// crashed, so such a run cannot pass for a success.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both output streams as UTF-8. A program that cannot start
// or hangs adds a test failure but does not stop the caller, which goes on with an empty Outcome.
Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A bound on a hung program, not a timing of the test.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString()
                      << (p.error() == QProcess::FailedToStart ? " did not start" : " did not end within 60 s");
        // Kills the program and waits briefly for it to go, so that the QProcess is not destroyed
        // while its child still runs.
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    // exitCode means nothing after a crash, hence the check of exitStatus first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// ESTEIRA_BIN_DIR must be defined by the build as a string literal, because it is joined to the
// file name at compile time.
Outcome esteira(const QStringList& args) { return run(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"), args); }

// The PDF's text in drawing order, every run of blanks and line ends made one space, ligatures
// ("ﬁ") as their letters.
QString pdfText(const QString& pdf) {
    // The final "-" sends the text to standard output, where run picks it up. Expected strings
    // must use single spaces, as the result does.
    const Outcome r = run("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"});
    return r.out.normalized(QString::NormalizationForm_KC).simplified();
}

// Reads the "Pages:" line of pdfinfo. Without such a line the result is -1, which fails a check
// for at least one page.
int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}).out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A page without images gives 2 - 2 = 0. If the tool prints nothing the result is -2, so a failed
// run is not mistaken for a page without a logo.
int imagesOnFirstPage(const QString& pdf) {
    // pdfimages -list: two heading lines, then one line per image.
    return static_cast<int>(run("pdfimages", {"-list", "-f", "1", "-l", "1", pdf}).out.split('\n', Qt::SkipEmptyParts).size()) - 2;
}

using ErrorTable = SearchFixture;

TEST_F(ErrorTable, ListErrorHoldsTheCodeTableAsWritten) {
    // The constructor argument is the logo loader; an empty optional means there is no logo, which
    // keeps this test to the rows.
    ErrorTableReport report([] { return std::optional<QImage>(); });
    report.reopen();
    const auto& rows = report.rows();
    // Fatal on purpose: the loop indexes kTable by the report's row number and would run past its
    // end if the report had more rows.
    ASSERT_EQ(rows.size(), std::size(kTable));
    for (size_t i = 0; i < rows.size(); ++i) {
        const ErrorTableReport::Row& e = kTable[i];
        EXPECT_EQ(rows[i].codigo, e.codigo);
        EXPECT_EQ(rows[i].descricao, e.descricao) << e.codigo.toStdString();
        EXPECT_EQ(rows[i].label1, e.label1) << e.codigo.toStdString();
        EXPECT_EQ(rows[i].label2, e.label2) << e.codigo.toStdString();
    }
}

TEST_F(ErrorTable, TheDialogCommandWritesEveryCodeAndDescriptionToThePdf) {
    const QString pdf = tmp.path("erros.pdf");
    // Runs the real program as a separate process on the fixture's database file, so the rows are
    // checked through the command line and the PDF, not through the class.
    const Outcome r = esteira({"dialog", "error-table", "--db", file, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = pdfText(pdf);
    // The page total is taken from the PDF itself and then expected in the footer, so the test
    // does not depend on how many pages the rows fill.
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 1);
    for (const QString& fixed : {QString("Tabela de Erros do PLC / ERP"), QString("Código DataMatrix"),
                                 QString("Descrição do Erro"), QString("Página 1 de %1").arg(pages)})
        EXPECT_TRUE(text.contains(fixed)) << fixed.toStdString();
    for (const auto& e : kTable) {
        // Checks that code and description are neighbours, as in "9999 Erro geral", not just that
        // both occur somewhere. A description wrapped over lines still matches, since line ends
        // became spaces.
        EXPECT_TRUE(text.contains(e.codigo + " " + e.descricao)) << e.codigo.toStdString();
        // With empty labels the expected string would end in two spaces, which cannot occur in
        // text whose blanks were collapsed.
        if (!e.label1.isEmpty()) {
            EXPECT_TRUE(text.contains(e.descricao + " " + e.label1 + " " + e.label2)) << e.codigo.toStdString();
        }
    }
    // The footer's print date.
    EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")));
}

TEST_F(ErrorTable, TheLogoIsReadOnceAndAFailureLeavesNone) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    // Counts calls of the loader. Two PDFs from one report must leave it at 1, and the second PDF
    // must still carry the image, which shows that the logo was kept.
    int reads = 0;
    ErrorTableReport report([&] {
        ++reads;
        return std::optional<QImage>(logo);
    });
    GravarTabelaErrosPdf(report, tmp.path("a.pdf"));
    GravarTabelaErrosPdf(report, tmp.path("b.pdf"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(report.logoTag(), 1);
    EXPECT_EQ(imagesOnFirstPage(tmp.path("b.pdf")), 1);

    int failures = 0;
    ErrorTableReport broken([&]() -> std::optional<QImage> {
        ++failures;
        // The exception must stay inside the report: it leaves the report without a logo, the
        // second PDF does not try the loader again, and the rows are still printed.
        throw std::runtime_error("logotipo ilegível");
    });
    GravarTabelaErrosPdf(broken, tmp.path("c.pdf"));
    GravarTabelaErrosPdf(broken, tmp.path("d.pdf"));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(broken.hasLogo());
    EXPECT_EQ(imagesOnFirstPage(tmp.path("d.pdf")), 0);
    EXPECT_TRUE(pdfText(tmp.path("d.pdf")).contains("9999 Erro geral"));
}

TEST_F(ErrorTable, TheCompanyLogoComesFromTheDatabase) {
    QImage logo(30, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    // The buffer writes straight into png, so after the save the array holds the encoded file that
    // is stored in the database.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    exec("update korva_fis.empresa set logotipo = :l where codigo_empresa = 1", {{"l", png}});
    // Built without a loader, so the logo comes from the company row updated above.
    ErrorTableReport report;
    GravarTabelaErrosPdf(report, tmp.path("logo.pdf"));
    EXPECT_TRUE(report.hasLogo());

    exec("update korva_fis.empresa set logotipo = :l where codigo_empresa = 1", {{"l", QByteArray("não é imagem")}});
    // A new report is needed here, since the first one has already read its logo and would not
    // look at the changed row.
    ErrorTableReport unreadable;
    GravarTabelaErrosPdf(unreadable, tmp.path("sem_logo.pdf"));
    EXPECT_FALSE(unreadable.hasLogo());
    EXPECT_EQ(imagesOnFirstPage(tmp.path("sem_logo.pdf")), 0);
}

TEST_F(ErrorTable, AReportWithoutRowsIsOnePageWithItsHeadings) {
    ErrorTableReport report([] { return std::optional<QImage>(); });
    // Replaces the query with one that has the same four column names but a condition that is
    // never true, so the report opens normally and finds no rows.
    report.Q_ListError.setSql(
        "SELECT '0' AS CODIGO, 'x' AS DESCRICAO, 'y' AS LABEL1, 'z' AS LABEL2 FROM dual WHERE 1 = 0");
    GravarTabelaErrosPdf(report, tmp.path("vazio.pdf"));
    EXPECT_EQ(pdfPages(tmp.path("vazio.pdf")), 1);
    EXPECT_TRUE(pdfText(tmp.path("vazio.pdf")).contains("Descrição do Erro"));
}

TEST_F(ErrorTable, TheScreenDeviceShowsThePreviewAndReleasesIt) {
    QWidget owner;
    ErrorTableReport report([] { return std::optional<QImage>(); });
    int shownPages = 0;
    ModalDriver driver([&](QDialog* d) {
        auto* preview = qobject_cast<dialogs::TF_Preview*>(d);
        // A fatal check inside a lambda returns from the lambda only; it protects the uses of
        // preview below, and the test goes on to its later checks.
        ASSERT_NE(preview, nullptr);
        // Qt gives keyboard focus to a widget only in the active window, so the preview is
        // activated before the edit asks for focus. The preview is then closed from that state.
        QApplication::setActiveWindow(preview);
        preview->NumEdit1->setFocus();
        shownPages = preview->ppViewer1->pageCount();
        preview->close();
    });
    ImprimirTabelaErros(report, ReportDevice::Screen, &owner);
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_GE(shownPages, 1);
    // The preview must be destroyed and not merely hidden: a hidden one would remain a child of
    // owner and be found here.
    EXPECT_TRUE(owner.findChildren<dialogs::TF_Preview*>().isEmpty());
}

TEST_F(ErrorTable, TheDialogCommandSearchesAndPrintsTheChosenValue) {
    // The result number counts columns from 1: of codigo and descricao, 2 selects the description,
    // printed alone with a line end.
    Outcome r = esteira({"dialog", "search", "--db", file, "--result", "2",
                         "select codigo, descricao from pesquisa_item where codigo = 3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Costela O'Brien\n");

    // An unknown column reaches the database and fails there. Nothing may go to standard output,
    // so a caller reading it cannot take an error for a value.
    r = esteira({"dialog", "search", "--db", file, "select nada from pesquisa_item"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("nada")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // Each command line breaks one rule: missing database, missing statement, option without its
    // value, unknown dialog name, and a database file that does not exist. The message is a
    // fragment expected on standard error.
    struct Case {
        QStringList args;
        const char* message;
    } usage[] = {
        {{"dialog", "search", "select 1 from dual"}, "--db"},
        {{"dialog", "search", "--db", file}, "one statement"},
        {{"dialog", "error-table", "--db", file, "--pdf"}, "needs a value"},
        {{"dialog", "gráfico", "--db", file}, "unknown dialog"},
        {{"dialog", "error-table", "--db", tmp.path("nenhum.db")}, "não existe"},
    };
    for (const auto& c : usage) {
        r = esteira(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        // Needed beside the exit code: a program that crashed also gives a nonzero code, but not
        // the expected message.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

}  // namespace
}  // namespace dialogs
