// TF_PesquisaGlobal5 and TF_PesquisaGlobal2: word search, title-click sorting, confirmation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/ModalDriver.h"
#include "support/SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/SearchBar.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "sql/Error.h"

namespace dialogs {
namespace {

using PesquisaGlobal5 = SearchFixture;

// Reads the rows in the order the model holds them, so the result shows the sorting as well as the
// rows found. The column is the model's index, counted from 0 and including hidden columns.
QStringList column(const WordSearchDialog& d, int resultColumn) {
    QStringList out;
    for (int r = 0; r < d.Model->rowCount(); ++r) out << d.Model->text(r, resultColumn);
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Both dialogs offer the same nine operators, and only the place of "Contendo" differs: third in
// one, first in the other. Code that selects an operator by position gets a different one in each
// dialog.
TEST_F(PesquisaGlobal5, OperatorsInEachDialogsOrder) {
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    EXPECT_EQ(items(five.Bar->ComboBox2),
              QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(items(two.Bar->ComboBox2),
              QStringList({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(five.B_Localiza->text(), "&Localizar");
    EXPECT_EQ(two.B_Localiza->text(), "&Pesquisar");
}

TEST_F(PesquisaGlobal5, ASearchFindingOneRowConfirmsIt) {
    TF_PesquisaGlobal5 dialog;
    ModalDriver driver(dialog, [&] {
        // This step runs only for the second Open, because the first one closes before the
        // operator gets a turn.
        EXPECT_EQ(dialog.Model->rowCount(), 6);  // after the first search: the null description is out
        dialog.Bar->Word_Search->setText("o'brien");
        // F3 in the search field runs the search. The lower-case text still finds row 3, and that
        // single hit closes the dialog, so the step presses no button.
        QTest::keyClick(dialog.Bar->Word_Search, Qt::Key_F3);
    });
    // The first search on showing already finds one row.
    EXPECT_EQ(dialog.Open("select codigo, descricao from pesquisa_item where codigo = 2", 2), "Alcatra");
    EXPECT_EQ(driver.shown(), 0);
    // A later one, typed by the operator.
    EXPECT_EQ(dialog.Open("select codigo, descricao from pesquisa_item", 1), "3");
    EXPECT_EQ(driver.shown(), 1);
}

// The statement yields one row, which the other dialog would confirm at once. Here the dialog
// stays open until Return is pressed in the grid, and the driver therefore counts one showing.
TEST_F(PesquisaGlobal5, TheSecondDialogNeverConfirmsByItselfAndEnterInTheGridDoes) {
    TF_PesquisaGlobal2 dialog;
    ModalDriver driver(dialog, [&] {
        ASSERT_EQ(dialog.Model->rowCount(), 1);
        dialog.Grid->setFocus();
        QTest::keyClick(dialog.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open("select codigo, descricao from pesquisa_item where codigo = 6", 2), "maminha");
    EXPECT_EQ(driver.shown(), 1);
}

TEST_F(PesquisaGlobal5, TitleClickSortsAndTheSearchKeepsTheOrder) {
    TF_PesquisaGlobal5 dialog;
    ModalDriver driver(dialog, [&] {
        // ROWID is neither shown nor searched.
        EXPECT_EQ(items(dialog.Bar->ComboBox1), QStringList({"CODIGO", "DESCRICAO"}));
        EXPECT_TRUE(dialog.Grid->isColumnHidden(0));
        EXPECT_EQ(column(dialog, 1), QStringList({"1", "2", "3", "4", "5", "6"}));  // the order column given

        // A model index that counts the hidden ROWID: ROWID is 0, CODIGO 1, DESCRICAO 2.
        const int descricao = 2;
        // Five pixels inside the left edge, so that the click lands on the title and not on the
        // border that resizes the column. The position is relative to the header's viewport, which
        // is where the click is sent.
        const QPoint title(dialog.Grid->horizontalHeader()->sectionViewportPosition(descricao) + 5, 5);
        QTest::mouseClick(dialog.Grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        EXPECT_TRUE(dialog.statementText().endsWith("/* Clausula ORDER BY */\nORDER BY \"DESCRICAO\""));
        // The order is case-sensitive: "maminha" starts with a small letter and so comes after all
        // the capitals.
        EXPECT_EQ(column(dialog, 1), QStringList({"5", "2", "3", "4", "1", "6"}));  // ACÉM, ALCATRA, ...; maminha

        dialog.Bar->ComboBox2->setCurrentText("Contendo");
        dialog.Bar->Word_Search->setText("a");
        dialog.B_Localiza->click();
        // All six descriptions contain an "a", so the search removes none and any change in this
        // list would be a lost sort order.
        EXPECT_EQ(column(dialog, 1), QStringList({"5", "2", "3", "4", "1", "6"}));
        // A new search must rebuild the statement with one sort clause, not append another to it.
        EXPECT_EQ(dialog.statementText().count("ORDER BY \""), 1);
        // Row 3 in the sorted list is code 4, not the fourth row of the table.
        dialog.Grid->setCurrentRow(3);
        dialog.B_OK->click();
    });
    // Open counts the result column from 1 over the statement's own columns, ROWID included, so 3
    // is DESCRICAO.
    EXPECT_EQ(dialog.Open("select rowid, codigo, descricao from pesquisa_item", 3, "CODIGO"),
              "Fraldinha 50% gordura");
}

TEST_F(PesquisaGlobal5, SingleStyleListsTheStatementWithoutASearchBar) {
    TF_PesquisaGlobal5 dialog;
    ModalDriver driver(dialog, [&] {
        EXPECT_FALSE(dialog.Bar->isVisible());
        EXPECT_EQ(dialog.Model->rowCount(), 7);  // no first search: the null description stays
        dialog.B_Cancela->click();
    });
    // Cancelling gives an empty optional, which callers can tell apart from a chosen row with an
    // empty text.
    EXPECT_EQ(dialog.Open("select codigo, descricao from pesquisa_item", 1, {}, pgSingle), std::nullopt);
    EXPECT_EQ(driver.shown(), 1);
}

TEST_F(PesquisaGlobal5, ACallerStatementThatFailsIsReportedAndNothingIsShown) {
    TF_PesquisaGlobal5 dialog;
    // The error passes through Open to the caller, and the dialog must not be left visible behind
    // it.
    EXPECT_THROW(dialog.Open("select nada from pesquisa_item", 1), sql::Error);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog still works afterwards.
    ModalDriver driver(dialog);
    // The driver has no step: the single row confirms itself.
    EXPECT_EQ(dialog.Open("select codigo, descricao from pesquisa_item where codigo = 1", 1), "1");
}

}  // namespace
}  // namespace dialogs
