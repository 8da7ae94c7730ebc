/*
 * Tests how an accounting failure travels from the error handler to its own window and printed
 * report. When TF_Erro::Translate meets the word CTB_ONLINE, it turns the text pending in the
 * database package into an inconsistency row, lists the rows and empties the table. With nothing
 * to list, or when that step itself fails, an ordinary error message takes over. The fixture
 * prepares the company, the package text and a printer factory that writes a PDF, which is read
 * back as text. The last test drives the report class directly, without a database.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>

#include "support/PlantFixture.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "dialogs/TF_Erro.h"
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"
#include "dialogs/TRelatorioInconsistencia.h"
#include "platform/DateFormat.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "sql/Error.h"

namespace dialogs {
namespace {

// Overrides the two separators and keeps the other defaults, so that numbers and dates do not
// depend on the machine's locale.
platform::FormatSettings brazilian() {
    platform::FormatSettings s;
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    return s;
}

// The path is captured by value because the factory runs later, when B_Imprime is clicked, after
// the argument may be gone. Each call makes a new printer on the same file.
PrinterFactory pdfPrinter(const QString& path) {
    return [path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    };
}

// Reads the display text of a cell, which is what the operator sees, dates already formatted.
QString cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// Ties together the database, the package state and an error window whose printer writes to a file
// in the test's temporary folder.
class Accounting : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        platform::clearRecordedMessages();
        // Company 1 must be set for the session; insertInconsistency writes its rows with the same
        // codigo_empresa.
        exec("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        // Has to come before Translate, as the inconsistency window opened from there prints
        // through this factory.
        erro.setPrinterFactory(pdfPrinter(pdf));
    }
    void TearDown() override { platform::resetInteractive(); }

    // The failed accounting leaves its text in the package, as the accounting code does.
    void pendingFailure(const QString& text) {
        // Only sets the package variable and writes no row. The row appears when Translate handles
        // the error: the first test inserts one row and finds two in the grid.
        exec("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.v_erro_contabil := :t; END;", {{"t", text}});
    }
    // Adds a row directly, as if an earlier accounting step had recorded it. The values are bound,
    // so quotes or accents in them need no care.
    void insertInconsistency(const QString& especie, platform::DateTime data, const QString& chave,
                             const QString& documento, const QString& descricao) {
        exec("insert into korva_fis.inconsistencia_contabilizacao "
             "(codigo_empresa, data, chave, especie, documento, descricao_erro) values (1, :d, :c, :e, :doc, :desc)",
             {{"d", data}, {"c", chave}, {"e", especie}, {"doc", documento}, {"desc", descricao}});
    }
    // Counts the rows left in the table; 0 after Translate means that the listed inconsistencies
    // were removed.
    long long rows() { return query("select count(*) from korva_fis.inconsistencia_contabilizacao").rows[0][0].toInt(); }

    platform::FormatSettingsGuard settings{brazilian()};
    // tmp is inherited, so it exists before this member is initialized.
    QString pdf = tmp.path("inconsistencias.pdf");
    TF_Erro erro;
};

TEST_F(Accounting, OnlineAccountingFailureListsAndPrintsItsInconsistencies) {
    // Grows from 31 characters by 23 at a time to 307, and the end marker brings it to 324. The
    // grid cuts descriptions at 250, so the marker is missing there and must be found in the PDF,
    // which prints the text whole.
    QString longText = "Conta 3.1.1 sem centro de custo";
    while (longText.size() < 300) longText += " e sem historico padrao";
    longText += " FIM-DA-DESCRICAO";
    insertInconsistency("NF", platform::DateTime::fromCalendar(2025, 12, 10, 8, 30), "NF 123", "000123", longText);
    pendingFailure("CTB_ONLINE: conta 1.1.2 sem saldo");

    InteractiveScope interactive;
    QStringList headers;
    std::vector<QStringList> grid;
    QString total, empresa, periodo, title;
    ModalDriver driver([&](QDialog* d) {
        auto* w = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(d);
        ASSERT_NE(w, nullptr);
        // Everything needed from the window is copied here, while it is open; the comparisons
        // follow after Translate has returned.
        title = w->windowTitle();
        for (int c = 0; c < w->Grade->model()->columnCount(); ++c)
            headers << w->Grade->model()->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < w->Grade->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < headers.size(); ++c) row << cell(w->Grade, r, c);
            grid.push_back(row);
        }
        total = w->lblTotal->text();
        empresa = w->sEmpresaContabil;
        periodo = w->sPeriodoContabil;
        // Printing must come before leaving: the second click closes the window and ends the modal
        // call.
        w->B_Imprime->click();
        w->B_Sair->click();
    });
    erro.Translate(std::make_exception_ptr(sql::Error("ORA-20100: CTB_ONLINE: conta 1.1.2 sem saldo\nORA-06512: at line 1")));

    ASSERT_EQ(driver.shown(), 1);  // the inconsistencies only: the error itself is not shown
    EXPECT_EQ(title, QString::fromUtf8("Inconsistências Contábeis"));
    EXPECT_EQ(headers, QString::fromUtf8("Empresa|Data|Chave|Espécie|Documento|Descrição").split('|'));
    ASSERT_EQ(grid.size(), 2u);  // by date
    EXPECT_EQ(grid[0], (QStringList{"1", "10/12/2025 08:30:00", "NF 123", "NF", "000123", longText.left(250)}));
    // The second row was never inserted by the test. It comes from the pending package text, which
    // the handler stored before listing.
    EXPECT_EQ(grid[1][3], "CTB_ONLINE");
    EXPECT_EQ(grid[1][5], "CTB_ONLINE: conta 1.1.2 sem saldo");
    EXPECT_EQ(total, "Total:2");
    const QString today = platform::formatShortDate(platform::DateTime::now());
    EXPECT_EQ(empresa, "EMPRESA");
    EXPECT_EQ(periodo, today + " a " + today);
    EXPECT_TRUE(platform::recordedMessages().empty());

    // The table and the package are reset for the next failure.
    EXPECT_EQ(rows(), 0);
    // Asks the package to store its pending text again. If the handler had left the text in place,
    // this would create a row and the next count would be 1.
    exec("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(rows(), 0);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    // The report puts Espécie before Data and Chave, unlike the grid, so the first row reads "1 NF
    // 10/12/2025 08:30:00 NF 123 000123" followed by its description.
    for (const QString& expected :
         {QString::fromUtf8("Relação Inconsistências Contabilização"), QString("Empresa: EMPRESA"),
          QString::fromUtf8("Período: ") + periodo,
          QString::fromUtf8("Empresa Espécie Data Chave Documento Descrição"),
          QString("1 NF 10/12/2025 08:30:00 NF 123 000123 Conta 3.1.1"), QString("FIM-DA-DESCRICAO"),
          QString("CTB_ONLINE: conta 1.1.2 sem saldo"), QString("Korva - Sistemas Corporativos - RB"),
          QString::fromUtf8("Emissão: ") + today, QString("Pag.: 1")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
}

// The match is case sensitive and needs no ORA prefix. The pending text names conta 2.1 while the
// raised errors do not, so the recorded message tells which path was taken: the accounting path
// shows the package text, the other shows the raised text without "ORA-20100: ".
TEST_F(Accounting, OnlyTheExactWordTakesTheAccountingPath) {
    const struct {
        const char* error;
        bool accounting;
    } cases[] = {
        {"ORA-20100: CTB_ONLINE: conta sem saldo", true},
        {"CTB_ONLINE", true},
        {"ORA-20100: falha ctb_online na conta", false},
        {"ORA-20100: falha Ctb_Online na conta", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        platform::clearRecordedMessages();
        pendingFailure("CTB_ONLINE: conta 2.1 sem saldo");
        erro.Translate(std::make_exception_ptr(sql::Error(c.error)));
        const auto messages = platform::recordedMessages();
        ASSERT_EQ(messages.size(), 1u);
        if (c.accounting)
            EXPECT_EQ(messages[0].text, QString::fromUtf8("Inconsistências Contábeis\nCTB_ONLINE: conta 2.1 sem saldo"));
        else
            EXPECT_EQ(messages[0].text, QString(c.error).mid(QString("ORA-20100: ").size()));
        // Holds on both paths: the accounting path empties the table after listing, and the
        // ordinary path stores nothing.
        EXPECT_EQ(rows(), 0);
        // Clears the package text, so that a case which did not take the accounting path leaves
        // nothing for the next one.
        exec("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;");
    }
}

// Without inconsistencies to list the operator still learns that the accounting failed.
TEST_F(Accounting, FailureWithoutInconsistenciesShowsTheError) {
    InteractiveScope interactive;
    QString memo;
    ModalDriver driver([&](QDialog* d) {
        // No text is pending and no row exists, so the dialog must be the error window itself and
        // not an empty inconsistency list.
        EXPECT_EQ(d, &erro);
        memo = erro.Memo1->toPlainText();
        d->reject();
    });
    erro.Translate(std::make_exception_ptr(sql::Error("ORA-20100: CTB_ONLINE: lote 7 sem conta")));
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_EQ(memo, "CTB_ONLINE: lote 7 sem conta");
    EXPECT_EQ(erro.mensagemTecnica(), "ORA-20100: CTB_ONLINE: lote 7 sem conta");
    EXPECT_EQ(rows(), 0);
}

TEST_F(Accounting, ABrokenAccountingStepIsShownAndNeverEscapes) {
    pendingFailure("CTB_ONLINE: conta 9 sem saldo");
    // Dropping the table after setting the pending text makes the handler fail in the middle of
    // its own work.
    exec("drop table korva_fis.inconsistencia_contabilizacao");
    EXPECT_NO_THROW(erro.Translate(std::make_exception_ptr(sql::Error("ORA-20100: CTB_ONLINE"))));
    const auto messages = platform::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QString::fromUtf8("Tabela ou visão não encontrada no banco de dados! Entre em contato com o suporte técnico."));
    // The technical text now belongs to the second failure, the missing table, and no longer to
    // the accounting error that was passed in. The comparison ignores case because database
    // messages may change the case of names.
    EXPECT_TRUE(erro.mensagemTecnica().contains("inconsistencia_contabilizacao", Qt::CaseInsensitive))
        << erro.mensagemTecnica().toStdString();
}

TEST_F(Accounting, APrinterThatCannotStartReachesTheErrorHandler) {
    insertInconsistency("NF", platform::DateTime::fromCalendar(2025, 12, 10), "", "", "sem saldo");
    // The folders in this path are not created, so the printer cannot open its file. The window is
    // built directly and never shown, hence the explicit call that loads its rows.
    TF_ProcessarContabilizacaoInconsistencia window(pdfPrinter(tmp.path("sem/pasta/relatorio.pdf")));
    window.AbrirInconsistencias();
    QStringList errors;
    // Collects what the click reports. An exception_ptr cannot be inspected directly, so it is
    // rethrown to read its text.
    platform::setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            errors << QString::fromUtf8(x.what());
        }
    });
    window.B_Imprime->click();
    // The handler refers to the local errors list and must be removed before that list goes out of
    // scope.
    platform::setExceptionHandler({});
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("Não foi possível iniciar a impressão do relatório.")});
}

// Needs no fixture: the rows are built by hand, so format settings and temporary folder are local.
// Sixty short rows test the page breaks between rows, and one very long description tests breaks
// within a row.
TEST(InconsistencyReport, RunsOverPagesWithHeaderAndFooterOnEach) {
    platform::FormatSettingsGuard settings{brazilian()};
    TempDir tmp;
    const QString pdf = tmp.path("relatorio.pdf");
    std::vector<TLinhaInconsistencia> linhas;
    // The remainder keeps the day between 1 and 28: i = 27 gives 28, i = 28 starts again at 1, and
    // the last row, i = 59, gives 4. The keys run from CHAVE-000 to CHAVE-059, so a lost row can
    // be named.
    for (int i = 0; i < 60; ++i)
        linhas.push_back({"1", "NF", platform::DateTime::fromCalendar(2025, 12, 1 + i % 28), true,
                          QString("CHAVE-%1").arg(i, 3, 10, QChar('0')), "", "Conta sem saldo"});
    QString longo;  // longer than a page in its column, with line breaks of its own
    // Writes P001 to P800 with a line break in place of the space after every fiftieth word, 16
    // breaks in total. Numbered words let the check below notice a lost or misplaced piece.
    for (int i = 1; i <= 800; ++i) longo += QString("P%1").arg(i, 3, 10, QChar('0')) + (i % 50 ? " " : "\r\n");
    // A row without a date: the false flag goes with a default DateTime, where the rows above pass
    // true with a real one.
    linhas.push_back({"1", "CTB", platform::DateTime(), false, "LONGA", "", longo});

    TRelatorioInconsistencia relatorio;
    // The report calls this when Print runs, and the company and period set here appear in the
    // header of every page.
    relatorio.BeforePrint = [&] {
        relatorio.pplbEmpresa = "EMPRESA";
        relatorio.pplbPeriodo = "01/12/2025 a 01/12/2025";
    };
    auto printer = pdfPrinter(pdf)();
    relatorio.Print(*printer, linhas);

    const QStringList pages = pdfPages(pdf);
    // Three pages at least, so that there is a middle page as well as a first and a last one.
    // Fatal, because the page checks would prove little on a shorter report.
    ASSERT_GE(pages.size(), 3);
    QString all;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8("Relação Inconsistências Contabilização")));
        EXPECT_TRUE(pages[i].contains("Empresa: EMPRESA"));
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8("Período: 01/12/2025 a 01/12/2025")));
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8("Empresa Espécie Data Chave Documento Descrição")));
        EXPECT_TRUE(pages[i].contains(QString("Pag.: %1").arg(i + 1)));
        // The added space keeps the last word of a page from joining the first word of the next.
        all += pages[i] + ' ';
    }
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(all.contains(QString("CHAVE-%1").arg(i, 3, 10, QChar('0')))) << i;
    qsizetype from = 0;
    for (int i = 1; i <= 800; ++i) {
        // Each search starts at the previous hit, so the words must appear in rising order. A word
        // lost at a page break is not found, and one printed too early lies behind the starting
        // point.
        const qsizetype at = all.indexOf(QString("P%1").arg(i, 3, 10, QChar('0')), from);
        ASSERT_GE(at, 0) << "P" << i;
        from = at;
    }
}

}  // namespace
}  // namespace dialogs
