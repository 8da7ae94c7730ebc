// TF_PesquisaGlobal5Report driven as an operator would: active filter, single-row confirmation,
// multiple selection, searches with awkward texts, and the reset of its parameters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/ModalDriver.h"
#include "support/SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/SearchBar.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "sql/Error.h"

namespace dialogs {
namespace {

class PesquisaGlobal5Report : public SearchFixture {
protected:
    // The first data column of every row shown, as texts.
    QStringList shown(int column = -1) const {
        QStringList out;
        // Without an explicit column, the first one is taken, or the second when column 0 holds
        // the check boxes and has no text to compare.
        const int c = column >= 0 ? column : (dialog.Model->checkColumn() == 0 ? 1 : 0);
        for (int r = 0; r < dialog.Model->rowCount(); ++r) out << dialog.Model->text(r, c);
        return out;
    }
    void search(const QString& text, const QString& op = "Contendo") {
        dialog.Bar->ComboBox2->setCurrentText(op);
        dialog.Bar->Word_Search->setText(text);
        QTest::keyClick(dialog.Bar->Word_Search, Qt::Key_Return);
    }

    // Each test gets a new dialog with the default parameters. A test fills in parametrosPesquisa
    // before Open, since Open reads the parameters and then resets them.
    TF_PesquisaGlobal5Report dialog;
};

TEST_F(PesquisaGlobal5Report, AnAtivoColumnBringsTheActiveFilterAndPaintsInactiveRowsRed) {
    dialog.parametrosPesquisa.Sql = "select codigo, descricao, ativo from pesquisa_item";
    // Starting on CODIGO keeps row 7, whose description is null, in the first result.
    dialog.parametrosPesquisa.DefaultField = 1;
    ModalDriver driver(dialog, [&] {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        // ATIVO is filtered, never searched.
        QStringList columns;
        for (int i = 0; i < dialog.Bar->ComboBox1->count(); ++i) columns << dialog.Bar->ComboBox1->itemText(i);
        EXPECT_EQ(columns, QStringList({"CODIGO", "DESCRICAO"}));
        // The first search ran on showing: active rows only.
        EXPECT_EQ(shown(0), QStringList({"1", "2", "3", "6", "7"}));
        EXPECT_TRUE(dialog.statementText().contains("AND \"ATIVO\" = 1"));

        // Both boxes are now ticked, so the situation no longer limits the result and all seven
        // rows return.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        EXPECT_EQ(shown(0).size(), 7);
        for (int r = 0; r < dialog.Model->rowCount(); ++r) {
            // The expected colour comes from the ATIVO text of the same row, so the check holds
            // whatever order the rows are in.
            const QColor expected = dialog.Model->text(r, 2) == "1" ? QColor(Qt::black) : QColor(Qt::red);
            EXPECT_EQ(dialog.Model->data(dialog.Model->index(r, 1), Qt::ForegroundRole).value<QColor>(), expected) << r;
        }
        // This unticks the active box and leaves only the inactive one, which gives rows 4 and 5.
        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        EXPECT_EQ(shown(0), QStringList({"4", "5"}));

        // Neither situation: the operator is told and nothing is searched.
        const QString before = dialog.statementText();
        // Unticking the last box leaves no situation. The statement and the rows of the previous
        // search must both stay as they were.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        ASSERT_EQ(platform::recordedMessages().size(), 1u);
        EXPECT_EQ(platform::recordedMessages()[0].text,
                  QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(dialog.statementText(), before);
        EXPECT_EQ(shown(0), QStringList({"4", "5"}));
        dialog.B_Cancela->click();
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(driver.shown(), 1);
}

TEST_F(PesquisaGlobal5Report, AtivoOnlyInTheStatementsConditionIsNoFilterColumn) {
    // ATIVO is not in the select list here, so the dialog's outer statement could not filter on
    // it. The panel must depend on the result's columns, not on the word appearing in the text.
    dialog.parametrosPesquisa.Sql = "select codigo, descricao from pesquisa_item where ativo = 0";
    ModalDriver driver(dialog, [&] {
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_EQ(shown(0), QStringList({"4", "5"}));
        // The second of the rows 4 and 5; with the default ResultField of 1 its CODIGO is
        // returned.
        dialog.Grid->setCurrentRow(1);
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), QStringList({"5"}));
}

TEST_F(PesquisaGlobal5Report, TheFirstSearchConfirmsASingleRowAtOnce) {
    // One active row: the dialog closes with it before the operator does anything.
    dialog.parametrosPesquisa.Sql = "select codigo, descricao, ativo from pesquisa_item where codigo in (3, 4)";
    // Row 4 is inactive, so the initial filter leaves only row 3, and field 2 returns its
    // description instead of its code.
    dialog.parametrosPesquisa.ResultField = 2;
    ModalDriver driver(dialog);
    EXPECT_EQ(dialog.Open(), QStringList({"Costela O'Brien"}));
    EXPECT_EQ(driver.shown(), 0);
}

TEST_F(PesquisaGlobal5Report, SearchTextsAreBoundAndNeverChangeTheStatement) {
    struct Case {
        const char* text;
        const char* op;
        // A pointer to the member, not to a button: each case builds its own dialog, and the
        // button is looked up in that one.
        QRadioButton* const SearchBar::*caixa;
        QStringList codes;
    } cases[] = {
        {"o'b", "Contendo", &SearchBar::RadioMaiuscula, {"3"}},  // the quote is searched for
        {"' OR '1'='1", "Contendo", &SearchBar::RadioMaiuscula, {}},
        {"x') union select 1, 'y' from dual --", "=", &SearchBar::RadioIdentico, {}},
        {"50%", "Contendo", &SearchBar::RadioMaiuscula, {"4"}},
        {"  picanha ", "Iniciado", &SearchBar::RadioMaiuscula, {"1"}},
        {"inha", "Finalizado", &SearchBar::RadioMaiuscula, {"6"}},
        {"alcatra", "=", &SearchBar::RadioMaiuscula, {"2"}},
        {"B", "<", &SearchBar::RadioMaiuscula, {"2", "5"}},
        {"a", "Contendo", &SearchBar::RadioMaiuscula, {"1", "2", "3", "4", "5", "6"}},
        {"acé", "Contendo", &SearchBar::RadioMaiuscula, {"5"}},
        {"M", "Contendo", &SearchBar::RadioMinuscula, {"5", "6"}},
        {"Pic", "Contendo", &SearchBar::RadioIdentico, {"1"}},
        {"pic", "Contendo", &SearchBar::RadioIdentico, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // A new dialog for each case, so no text, operator or case mode is carried over from the
        // one before.
        TF_PesquisaGlobal5Report d;
        d.parametrosPesquisa.Sql = "select codigo, descricao from pesquisa_item";
        QStringList listed;
        QString statement;
        ModalDriver driver(d, [&] {
            (d.Bar->*c.caixa)->setChecked(true);
            d.Bar->ComboBox2->setCurrentText(c.op);
            d.Bar->Word_Search->setText(text);
            QTest::keyClick(d.Bar->Word_Search, Qt::Key_Return);
            // Taken right after the search, while the step is still running, because Open may
            // return straight after it.
            statement = d.statementText();
            // A single hit has already closed the dialog, and then there is nothing to list or
            // cancel. With no hit or several it is still open, so the rows are read before it is
            // cancelled.
            if (d.isVisible()) {
                for (int r = 0; r < d.Model->rowCount(); ++r) listed << d.Model->text(r, 0);
                d.B_Cancela->click();
            }
        });
        // A single row confirms itself; several are read from the grid.
        const auto chosen = d.Open();
        // A confirmed search gives its one code through Open; a cancelled one has no value and the
        // rows read from the grid are compared instead. A search without hits leaves both lists
        // empty.
        EXPECT_EQ(chosen ? *chosen : listed, c.codes) << c.text;
        EXPECT_TRUE(statement.startsWith("SELECT T.*  FROM (\nselect codigo, descricao from pesquisa_item\n) T \n"
                                         "/* Clausula WHERE */\nWHERE ")) << statement.toStdString();
        // The value appears only as a named parameter, so the statement ends the same way for
        // every text in the table.
        EXPECT_TRUE(statement.endsWith(":PESQUISA_VALOR\n/* Clausula ORDER BY */")) << statement.toStdString();
        // One- or two-letter texts such as "a" or "B" occur in the statement anyway, so looking
        // for them would prove nothing.
        if (text.trimmed().size() >= 3) {
            EXPECT_FALSE(statement.contains(text.trimmed(), Qt::CaseInsensitive)) << c.text;
        }
    }
}

TEST_F(PesquisaGlobal5Report, MultipleSelectionMarksLiveInTheDialogOnly) {
    dialog.parametrosPesquisa.Sql = "select sel, codigo, descricao from pesquisa_item where codigo <= 5";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 1;  // counted after SEL: CODIGO
    ModalDriver driver(dialog, [&] {
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dialog.Grid->isColumnHidden(0));
        EXPECT_EQ(dialog.Model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");
        QStringList columns;
        for (int i = 0; i < dialog.Bar->ComboBox1->count(); ++i) columns << dialog.Bar->ComboBox1->itemText(i);
        EXPECT_EQ(columns, QStringList({"CODIGO", "DESCRICAO"}));  // SEL is never searched

        // One digit per row, so a whole pattern of marks can be compared at once: "01010" means
        // the second and fourth rows are marked.
        auto marks = [&] {
            QString m;
            for (int r = 0; r < dialog.Model->rowCount(); ++r) m += dialog.Model->isMarked(r) ? '1' : '0';
            return m;
        };
        // Set before the buttons are used, so the later check can tell whether going through all
        // the rows moved the current one.
        dialog.Grid->setCurrentRow(2);
        dialog.b_SelecionarTodos->click();
        EXPECT_EQ(marks(), "11111");
        dialog.b_DesmarcarTodos->click();
        EXPECT_EQ(marks(), "00000");
        // Marks rows 1 and 3 the way a click on their check boxes would. That gives "01010", and
        // the inversion below turns it into "10101".
        dialog.Model->setData(dialog.Model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        dialog.Model->setData(dialog.Model->index(3, 0), Qt::Checked, Qt::CheckStateRole);
        dialog.b_InverterSelecao->click();
        EXPECT_EQ(marks(), "10101");
        EXPECT_EQ(dialog.Grid->currentRow(), 2);  // back on the row that was current
        // A double click marks its row and confirms.
        const QRect cell = dialog.Grid->visualRect(dialog.Model->index(1, 2));
        QTest::mouseClick(dialog.Grid->viewport(), Qt::LeftButton, {}, cell.center());  // a widget's double click comes alone
        // The double click adds row 1 to the marks "10101", giving "11101", which is why Open
        // returns the codes 1, 2, 3 and 5 but not 4.
        QTest::mouseDClick(dialog.Grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(dialog.Open(), QStringList({"1", "2", "3", "5"}));
    // The marks were never written to the database.
    EXPECT_EQ(query("select count(*) from pesquisa_item where sel <> 0").rows[0][0].toInt(), 0);
}

TEST_F(PesquisaGlobal5Report, MultipleSelectionWithOneRowReturnsItUnmarked) {
    dialog.parametrosPesquisa.Sql = "select sel, codigo, descricao from pesquisa_item where codigo = 6";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Counted after SEL, so 2 is DESCRICAO.
    dialog.parametrosPesquisa.ResultField = 2;
    ModalDriver driver(dialog);
    // Nothing is marked and the driver has no step, yet the only row found comes back as the
    // choice.
    EXPECT_EQ(dialog.Open(), QStringList({"maminha"}));
}

TEST_F(PesquisaGlobal5Report, ParametersAreResetAfterEveryOpening) {
    // Each value set here differs from the default, so a parameter that Open failed to reset would
    // be noticed.
    auto configure = [&](const QString& sql) {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.ResultField = 2;
        dialog.parametrosPesquisa.DefaultOperator = 1;
        dialog.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        dialog.parametrosPesquisa.Style = pgSingle;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    };
    // These are the defaults the dialog must return to: result field 1, default field 2, operator
    // 3, word search style, and no texts or multiple selection.
    auto isReset = [&] {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3 &&
               p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
    };
    configure("select sel, codigo, ativo from pesquisa_item");
    {
        // The inner block ends this driver before the next opening, which must fail without any
        // dialog to handle.
        ModalDriver cancel(dialog, [&] { QTest::keyClick(dialog.Grid, Qt::Key_Escape); });
        EXPECT_FALSE(dialog.Open().has_value());
    }
    EXPECT_TRUE(isReset());

    configure("select sel, codigo, ativo from no_such_table");
    // The reset must also happen when Open leaves through an exception, or the failed statement
    // would still be there at the next opening.
    EXPECT_THROW(dialog.Open(), sql::Error);
    EXPECT_TRUE(isReset());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PesquisaGlobal5Report, AnEmptyResultConfirmsNothing) {
    dialog.parametrosPesquisa.Sql = "select codigo, descricao from pesquisa_item where codigo > 100";
    ModalDriver driver(dialog, [&] {
        EXPECT_EQ(dialog.Model->rowCount(), 0);
        QTest::keyClick(dialog.Bar->ComboBox2, Qt::Key_Return);  // Enter: the default button, OK
    });
    // OK on an empty grid still confirms: the result has a value, an empty list, unlike the
    // missing value after a cancel. Callers must therefore check for an empty list before they
    // take its first entry.
    EXPECT_EQ(dialog.Open(), QStringList());
    EXPECT_EQ(driver.shown(), 1);
}

}  // namespace
}  // namespace dialogs
