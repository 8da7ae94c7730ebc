// TF_PesquisaGlobal, the classic search on a statement the caller prepares with :WordSearch.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"

namespace {

class PesquisaGlobal : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        dialog.Query.setSql("select codigo, descricao from pesquisa_item where upper(descricao) like :WordSearch");
    }
    QStringList codes() const {
        QStringList out;
        for (int r = 0; r < dialog.Model->rowCount(); ++r) out << dialog.Model->text(r, 0);
        return out;
    }
    void clickTitle(int section) {
        const QPoint at(dialog.Grid->horizontalHeader()->sectionViewportPosition(section) + 5, 5);
        QTest::mouseClick(dialog.Grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
    }

    TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobal, SearchModesBindTheUpperCasedText) {
    struct Case {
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
    SearchDialogDriver driver(dialog, [&] {
        EXPECT_EQ(codes(), QStringList({"1", "2", "3", "4", "5", "6"}));  // the search on showing
        for (const auto& c : cases) {
            (dialog.*c.mode)->setChecked(true);
            dialog.edtPesquisa->setText(QString::fromUtf8(c.text));
            dialog.B_Pesquisar->click();
            EXPECT_EQ(codes(), c.codes) << c.text;
        }
        dialog.B_Cancela->click();
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_TRUE(driver.ran());
}

TEST_F(PesquisaGlobal, ThreeClicksOnOneTitleSortUpDownAndUpAgain) {
    dialog.WordSearch = "a";
    SearchDialogDriver driver(dialog, [&] {
        const QStringList ascending{"5", "2", "3", "4", "1", "6"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        clickTitle(1);
        EXPECT_EQ(codes(), ascending);
        EXPECT_TRUE(dialog.Query.sql().endsWith("order by \"DESCRICAO\" ASC /* ORDER ASC */"));
        clickTitle(1);
        EXPECT_EQ(codes(), descending);
        EXPECT_TRUE(dialog.Query.sql().endsWith("order by \"DESCRICAO\" DESC /* ORDER DESC */"));
        clickTitle(1);
        EXPECT_EQ(codes(), ascending);
        // The search text stayed bound through the new statements.
        EXPECT_EQ(dialog.Query.param("WordSearch").toString(), "%A%");

        dialog.Grid->setCurrentRow(1);
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), "2");
    EXPECT_EQ(dialog.GetResults(2), "Alcatra");
    EXPECT_EQ(dialog.GetResults(3), "");
}

TEST_F(PesquisaGlobal, ASortThatBreaksTheStatementRestoresThePreviousOne) {
    // "where" inside a column name splits the statement in the wrong place.
    exec("create table pesquisa_where (somewhere_id integer, nome varchar(20))");
    exec("insert into pesquisa_where values (1, 'um')");
    exec("insert into pesquisa_where values (2, 'dois')");
    const QString statement = "select somewhere_id, nome from pesquisa_where where upper(nome) like :WordSearch";
    dialog.Query.setSql(statement);
    SearchDialogDriver driver(dialog, [&] {
        ASSERT_EQ(codes(), QStringList({"1", "2"}));
        clickTitle(1);
        ASSERT_EQ(platform::recordedMessages().size(), 1u);
        EXPECT_EQ(platform::recordedMessages()[0].text, "Erro no filtro!");
        EXPECT_EQ(dialog.Query.sql(), statement);
        EXPECT_EQ(codes(), QStringList({"1", "2"}));
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_TRUE(driver.ran());
}

}  // namespace
