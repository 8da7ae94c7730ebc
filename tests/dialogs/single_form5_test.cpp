/*
 * Checks how the base forms treat Enter and Esc, and which texts, sizes and border style they
 * carry. The fixture fills a form's client panel with edit boxes, a grid and a memo, then sends
 * key presses to them and reads the form's focus widget to see where Enter led. The closing test
 * runs the same form modally, with a driver acting inside exec. The last test builds both forms
 * bare, without the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/TF_Single_Form5.h"
#include "support/ModalDriver.h"

namespace dialogs {
namespace {

// A single window with two edit boxes, a three-column grid and a memo, in that tab order.
class SingleForm : public ::testing::Test {
protected:
    // Qt's default tab order follows the order in which the controls are created, so these lines
    // decide where Enter should lead. The panel is their parent and deletes them.
    void SetUp() override {
        auto* layout = new QVBoxLayout(form.Panel_Cliente);
        edit1 = new QLineEdit(form.Panel_Cliente);
        edit2 = new QLineEdit(form.Panel_Cliente);
        grid = new QTableView(form.Panel_Cliente);
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        memo = new QPlainTextEdit(form.Panel_Cliente);
        for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(memo)})
            layout->addWidget(w);
        form.show();
    }

    // Declared before the form, so the grid inside the form is gone before its model is destroyed.
    QStandardItemModel model;
    TF_Single_Form5 form;
    QLineEdit* edit1;
    QLineEdit* edit2;
    QTableView* grid;
    QPlainTextEdit* memo;
};

TEST_F(SingleForm, EnterInAnEditBoxMovesToTheNextControlAndIsUsedUp) {
    edit1->setFocus();
    // The spy shows that the form takes the key before the edit box can act on it: returnPressed
    // must not fire although Return was pressed.
    QSignalSpy returned(edit1, &QLineEdit::returnPressed);
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), edit2);
    EXPECT_EQ(returned.count(), 0);
    QTest::keyClick(edit2, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(form.focusWidget(), grid);
}

// Enter steps right past hidden columns and wraps within the same row. With column 0 hidden, Enter
// in column 2 wraps, skips 0 and lands on 1.
TEST_F(SingleForm, EnterInAGridMovesToTheNextVisibleColumnAndWraps) {
    const struct {
        const char* name;
        int hidden;  // -1: none
        int from;
        int to;
    } cases[] = {
        {"first to second", -1, 0, 1},
        {"middle to last", -1, 1, 2},
        {"last wraps to first", -1, 2, 0},
        {"skips a hidden column", 1, 0, 2},
        {"wraps past a hidden first column", 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the state of all three columns each round, so a column hidden by an earlier case
        // shows again.
        for (int i = 0; i < 3; ++i) grid->setColumnHidden(i, i == c.hidden);
        grid->setFocus();
        // Row 1 is the last row, and the expected index keeps it: wrapping must not move to
        // another row.
        grid->setCurrentIndex(model.index(1, c.from));
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex(), model.index(1, c.to));
        EXPECT_EQ(form.focusWidget(), grid);
    }
}

TEST_F(SingleForm, EnterInAMemoStartsANewLine) {
    memo->setFocus();
    QTest::keyClicks(memo, "linha 1");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    EXPECT_EQ(memo->toPlainText(), "linha 1\nlinha 2");
    EXPECT_EQ(form.focusWidget(), memo);
}

TEST_F(SingleForm, EscSairAndItsMenuItemCloseTheWindow) {
    // SetUp has already shown the form, so it is hidden here for exec to open it modally.
    form.hide();
    const struct {
        const char* name;
        std::function<void(TF_Single_Form5&)> close;
    } cases[] = {
        {"Esc in an edit box", [this](TF_Single_Form5&) { edit1->setFocus(); QTest::keyClick(edit1, Qt::Key_Escape); }},
        {"Esc in the grid", [this](TF_Single_Form5&) { grid->setFocus(); QTest::keyClick(grid, Qt::Key_Escape); }},
        {"Sair", [](TF_Single_Form5& f) { QTest::mouseClick(f.B_Sair, Qt::LeftButton); }},
        {"menu item", [](TF_Single_Form5& f) { f.Sair1->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        ModalDriver driver([&](QDialog*) {
            c.close(form);
            // Read right after the closing action and inside the callback; once exec has returned,
            // the form would be hidden in any case and the check would prove nothing.
            closed = !form.isVisible();
        });
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_TRUE(closed);
    }
}

TEST(BaseForms, CarryTheSuitesToolBarAndTexts) {
    TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(global.size(), QSize(398, 210));
    // Equal minimum and maximum sizes are what makes a Qt window fixed; the sizeable form below
    // must have them differ.
    EXPECT_EQ(global.minimumSize(), global.maximumSize());  // single border
    EXPECT_EQ(global.Panel_ToolBar->height(), 37);
    EXPECT_EQ(global.ToolBar1->height(), 30);
    EXPECT_EQ(global.Panel_TopToolBar->height(), 5);
    EXPECT_EQ(global.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));

    TF_Single_Form5 single;
    EXPECT_NE(single.minimumSize(), single.maximumSize());  // sizeable
    EXPECT_TRUE(single.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(single.B_Sair->text(), "&Sair");
    EXPECT_EQ(single.B_Sair->toolTip(), "Fechar a tela");
    EXPECT_TRUE(single.B_Sair->font().bold());
    EXPECT_EQ(single.Sair1->text(), "&Sair");
    // Esc is the menu item's shortcut, so the key and the menu share one action.
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

}  // namespace
}  // namespace dialogs
