// TF_PesquisaGlobal, the classic search on a statement the caller prepares with :WordSearch.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/ModalDriver.h"
#include "support/SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "sql/Error.h"

namespace dialogs {
namespace {

class PesquisaGlobal : public SearchFixture {
protected:
    // The statement puts the column in upper case itself, so a search matches only if the dialog
    // binds its text in upper case too. Row 7 never appears, because LIKE is not true for a null
    // description.
    void SetUp() override {
        SearchFixture::SetUp();
        dialog.query().setSql("select codigo, descricao from pesquisa_item where upper(descricao) like :WordSearch");
    }
    QStringList codes() const {
        QStringList out;
        for (int r = 0; r < dialog.Model->rowCount(); ++r) out << dialog.Model->text(r, 0);
        return out;
    }
    // The click goes to the header's viewport, five pixels inside the section so that it misses
    // the border used for resizing.
    void clickTitle(int section) {
        const QPoint at(dialog.Grid->horizontalHeader()->sectionViewportPosition(section) + 5, 5);
        QTest::mouseClick(dialog.Grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
    }

    TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobal, SearchModesBindTheUpperCasedText) {
    struct Case {
        // A pointer to the member, so the table can be written without naming a particular dialog.
        QRadioButton* const TF_PesquisaGlobal::*mode;
        const char* text;
        QStringList codes;
    } cases[] = {
        {&TF_PesquisaGlobal::RadioConteudo, " nh ", {"1", "4", "6"}},
        {&TF_PesquisaGlobal::RadioIniciado, "al", {"2"}},
        {&TF_PesquisaGlobal::RadioFinalizado, "ra", {"2", "4"}},
        {&TF_PesquisaGlobal::RadioConteudo, "o'b", {"3"}},
        {&TF_PesquisaGlobal::RadioConteudo, "' or 1=1 --", {}},
    };
    ModalDriver driver(dialog, [&] {
        EXPECT_EQ(codes(), QStringList({"1", "2", "3", "4", "5", "6"}));  // the search on showing
        // All the searches run in the same open dialog, so each one must replace the mode and text
        // of the one before. A single hit does not close this dialog, otherwise the loop would
        // stop at "al".
        for (const auto& c : cases) {
            (dialog.*c.mode)->setChecked(true);
            dialog.edtPesquisa->setText(QString::fromUtf8(c.text));
            dialog.B_Pesquisar->click();
            EXPECT_EQ(codes(), c.codes) << c.text;
        }
        dialog.B_Cancela->click();
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_EQ(driver.shown(), 1);
}

TEST_F(PesquisaGlobal, ThreeClicksOnOneTitleSortUpDownAndUpAgain) {
    // Set before Open, so the first search already uses it.
    dialog.WordSearch = "a";
    ModalDriver driver(dialog, [&] {
        // All six descriptions contain an "a". The order is by DESCRICAO, with the lower-case
        // "maminha" after the capitals.
        const QStringList ascending{"5", "2", "3", "4", "1", "6"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        clickTitle(1);
        EXPECT_EQ(codes(), ascending);
        EXPECT_TRUE(dialog.query().sql().endsWith("order by \"DESCRICAO\" ASC /* ORDER ASC */"));
        clickTitle(1);
        EXPECT_EQ(codes(), descending);
        EXPECT_TRUE(dialog.query().sql().endsWith("order by \"DESCRICAO\" DESC /* ORDER DESC */"));
        clickTitle(1);
        EXPECT_EQ(codes(), ascending);
        // The search text stayed bound through the new statements.
        EXPECT_EQ(dialog.query().param("WordSearch").toString(), "%A%");

        // The list is ascending again after the third click, so row 1 is code 2. In descending
        // order it would have been code 1.
        dialog.Grid->setCurrentRow(1);
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), "2");
    // GetResults still works after Open has returned and counts columns from 1. A number past the
    // last column gives an empty text, as 3 does for this two-column statement.
    EXPECT_EQ(dialog.GetResults(2), "Alcatra");
    EXPECT_EQ(dialog.GetResults(3), "");
}

TEST_F(PesquisaGlobal, ASortThatBreaksTheStatementRestoresThePreviousOne) {
    // "where" inside a column name splits the statement in the wrong place.
    exec("create table pesquisa_where (somewhere_id integer, nome varchar(20))");
    exec("insert into pesquisa_where values (1, 'um')");
    exec("insert into pesquisa_where values (2, 'dois')");
    // The first "where" in this text is inside somewhere_id, well before the real condition, so
    // adding the sort produces a statement that cannot run.
    const QString statement = "select somewhere_id, nome from pesquisa_where where upper(nome) like :WordSearch";
    dialog.query().setSql(statement);
    ModalDriver driver(dialog, [&] {
        ASSERT_EQ(codes(), QStringList({"1", "2"}));
        clickTitle(1);
        ASSERT_EQ(platform::recordedMessages().size(), 1u);
        EXPECT_EQ(platform::recordedMessages()[0].text, "Erro no filtro!");
        // The caller's statement must come back character for character and the rows must still be
        // listed, so the operator can go on with the search.
        EXPECT_EQ(dialog.query().sql(), statement);
        EXPECT_EQ(codes(), QStringList({"1", "2"}));
        dialog.B_Cancela->click();
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_EQ(driver.shown(), 1);
}

// The first search runs once the dialog is up; its error closes the dialog and reaches the
// caller of Open, and the dialog opens again afterwards.
TEST_F(PesquisaGlobal, AFailingFirstSearchClosesTheDialogAndReachesTheCaller) {
    dialog.query().setSql("select codigo from pesquisa_item where upper(nada) like :WordSearch");
    // Given a value so that the check after the failure can show that it was cleared.
    dialog.WordSearch = "pic";
    {
        // Limited to this block, so that it is gone before the second driver takes over the same
        // dialog.
        ModalDriver driver(dialog);  // no step: the dialog must close by itself
        EXPECT_THROW(dialog.Open(), sql::Error);
        EXPECT_EQ(driver.shown(), 0);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.WordSearch.isEmpty());
    // A failed search leaves no rows behind, so no earlier result can be taken for its own.
    EXPECT_EQ(dialog.Model->rowCount(), 0);

    dialog.query().setSql("select codigo, descricao from pesquisa_item where upper(descricao) like :WordSearch");
    ModalDriver driver(dialog, [&] {
        // All six rows are listed, so the "pic" of the failed opening no longer limits the search.
        EXPECT_EQ(codes(), QStringList({"1", "2", "3", "4", "5", "6"}));
        // No row was selected by the step, so OK takes the first one, code 1.
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), "1");
    EXPECT_EQ(driver.shown(), 1);
}

}  // namespace
}  // namespace dialogs
