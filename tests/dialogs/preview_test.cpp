// TF_Preview: rendering once per showing, zoom, paging, the page box's keys, printing and menus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "support/FakeReport.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"
#include "dialogs/ReportViewer.h"
#include "dialogs/TF_Preview.h"

namespace dialogs {
namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own window and report.
// The interactive flag is set outside the fixture, which is why TearDown has to put it back.
class Preview : public ::testing::Test {
protected:
    void SetUp() override { platform::setInteractive(false); }
    void TearDown() override { platform::resetInteractive(); }

    // Shows the report modally and runs drive with the window active and the page box focused;
    // "Sair" closes the window when drive leaves it open.
    void run(const std::function<void()>& drive) {
        // The driver must exist before Execute is called, because Execute does not return until
        // the window closes and the callback has to run in between. The shown() check afterwards
        // proves that drive really ran; without it, a window that failed to open would let a test
        // pass with none of its expectations evaluated.
        ModalDriver driver(preview, [&] {
            QApplication::setActiveWindow(&preview);
            preview.NumEdit1->setFocus();
            drive();
            if (preview.isVisible()) preview.B_SairClick();
        });
        preview.Execute(report);
        EXPECT_EQ(driver.shown(), 1);
    }
    QScrollBar* v() const { return preview.ppViewer1->verticalScrollBar(); }
    QScrollBar* h() const { return preview.ppViewer1->horizontalScrollBar(); }
    // Takes an int because the table in PageBoxKeys stores its keys that way; the cast turns it
    // back into Qt's enum.
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(preview.NumEdit1, Qt::Key(k), mods); }
    // Selecting the old text first makes the typed digits replace it: "3" typed into a box showing
    // "1" must give 3, not 13 or 31. Return then commits the number.
    void typePage(const QString& page) {
        preview.NumEdit1->selectAll();
        QTest::keyClicks(preview.NumEdit1, page);
        key(Qt::Key_Return);
    }

    // Declared before preview and therefore destroyed after it, so the window cannot outlive the
    // report it was given.
    FakeReport report{5};
    TF_Preview preview;
};

TEST_F(Preview, TheReportIsProducedOncePerShowingWhenThePageBoxTakesTheFocus) {
    run([&] {
        EXPECT_TRUE(preview.isMaximized());
        EXPECT_EQ(report.prepared, 1);
        EXPECT_EQ(preview.ppViewer1->pageCount(), 5);
        EXPECT_EQ(preview.L_Status->text(), "Página 1 de 5");
        // Moving the focus away and back repeats the event that started the rendering; the count
        // must stay at 1.
        preview.cbZoom->setFocus();
        preview.NumEdit1->setFocus();
        EXPECT_EQ(report.prepared, 1);
    });
    // The same window is shown a second time. The count adds up over showings, so one more
    // rendering makes it 2.
    run([&] { EXPECT_EQ(report.prepared, 2); });
}

TEST_F(Preview, ZoomListItemsAndTheirScales) {
    run([&] {
        QStringList items;
        for (int i = 0; i < preview.cbZoom->count(); ++i) items << preview.cbZoom->itemText(i);
        EXPECT_EQ(items, QStringList({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                                      "75%", "100%", "150%"}));
        EXPECT_EQ(preview.cbZoom->currentIndex(), 0);
        ReportViewer* viewer = preview.ppViewer1;
        EXPECT_EQ(viewer->zoomSetting(), ReportViewer::zsPageWidth);
        // Fitting to the width leaves room for a margin, so the test accepts a range: for a
        // viewport 1000 pixels wide, the page may take 751 to 1000.
        EXPECT_LE(viewer->widget()->width(), viewer->viewport()->width());
        EXPECT_GT(viewer->widget()->width(), viewer->viewport()->width() * 3 / 4);

        preview.cbZoom->setCurrentText("Página Inteira");
        EXPECT_LE(viewer->widget()->height(), viewer->viewport()->height());
        EXPECT_TRUE(preview.NumEdit1->hasFocus());  // the focus goes back to the page box

        preview.cbZoom->setCurrentText("Tamanho Normal");
        const double normal = viewer->pixelsPerPoint();
        // Going through 50% forces a real change of scale, so the 100% check below cannot pass
        // just because the normal size was still in place.
        preview.cbZoom->setCurrentText("50%");
        EXPECT_DOUBLE_EQ(viewer->pixelsPerPoint(), normal / 2);
        preview.cbZoom->setCurrentText("100%");
        EXPECT_DOUBLE_EQ(viewer->pixelsPerPoint(), normal);
        // The widget's width is 612 times the scale, rounded to whole pixels: a scale of 1.5 would
        // give 918.
        EXPECT_EQ(viewer->widget()->width(), qRound(612 * normal));
    });
}

TEST_F(Preview, PageBoxAndPagingButtons) {
    run([&] {
        typePage("3");
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(preview.L_Status->text(), "Página 3 de 5");
        preview.SpeedButton5Click();
        EXPECT_EQ(preview.NumEdit1->text(), "4");
        preview.SpeedButton3Click();
        EXPECT_EQ(preview.NumEdit1->text(), "1");
        // From page 1 these two calls must end on page 4 of 5, which fits a jump to the last page
        // and one step back.
        preview.SpeedButton6Click();
        preview.SpeedButton4Click();
        EXPECT_EQ(preview.NumEdit1->text(), "4");
        typePage("99");  // past the end: the last page, and the box says so
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 5);
        EXPECT_EQ(preview.NumEdit1->text(), "5");
    });
}

// Paging keys scroll inside a page and change page at its edges: Page Down at the foot of page 2
// lands at the top of page 3, and Page Up at the top of page 2 lands at the foot of page 1. Page
// Down at the foot of the last page returns to that page's top. Home and End change page with Ctrl
// alone; the rows with Ctrl+Shift or Alt stay on their page.
TEST_F(Preview, PageBoxKeys) {
    struct Case {
        const char* name;
        int page;      // before
        int vBefore;   // -1: bottom
        int key;
        Qt::KeyboardModifiers mods;
        int pageAfter;
        int vAfter;    // -1: bottom, -2: before + 10 steps, -3: before - 1 step
    } cases[] = {
        {"Page Down at the foot of the last page", 5, -1, Qt::Key_PageDown, {}, 5, 0},
        {"Page Down at the foot of a page", 2, -1, Qt::Key_PageDown, {}, 3, 0},
        {"Page Down inside a page", 2, 0, Qt::Key_PageDown, {}, 2, -2},
        {"Page Up at the top of a page", 2, 0, Qt::Key_PageUp, {}, 1, -1},
        {"Ctrl+End", 2, 0, Qt::Key_End, Qt::ControlModifier, 5, 0},
        {"Ctrl+Shift+End is End", 2, 0, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 2, -1},
        {"Ctrl+Home", 4, -1, Qt::Key_Home, Qt::ControlModifier, 1, 0},
        {"Alt+Home is Home", 4, -1, Qt::Key_Home, Qt::AltModifier, 4, 0},
        {"Up", 3, -1, Qt::Key_Up, {}, 3, -3},
    };
    run([&] {
        preview.cbZoom->setCurrentText("150%");  // taller and wider than the window
        // Page Down inside a page is expected to move exactly ten steps. A shorter scroll range
        // would stop it at the foot and make that row fail for the wrong reason.
        ASSERT_GT(v()->maximum(), 10 * v()->singleStep());
        ASSERT_GT(h()->maximum(), 0);
        for (const auto& c : cases) {
            // The page is chosen before the scroll position, so whatever the page change does to
            // the scroll bar is overwritten by the row's own starting point.
            preview.ppViewer1->gotoPage(c.page);
            v()->setValue(c.vBefore == -1 ? v()->maximum() : c.vBefore);
            const int before = v()->value();
            key(c.key, c.mods);
            EXPECT_EQ(preview.ppViewer1->absolutePageNo(), c.pageAfter) << c.name;
            EXPECT_EQ(preview.NumEdit1->text().toInt(), c.pageAfter) << c.name;
            // The maximum is read after the key press, since the foot meant here is that of the
            // page now showing. With a step of 20, code -2 from 0 expects 200.
            const int expected = c.vAfter == -1   ? v()->maximum()
                                 : c.vAfter == -2 ? before + 10 * v()->singleStep()
                                 : c.vAfter == -3 ? before - v()->singleStep()
                                                  : c.vAfter;
            EXPECT_EQ(v()->value(), expected) << c.name;
        }
        h()->setValue(0);
        key(Qt::Key_Right);
        EXPECT_EQ(h()->value(), h()->singleStep());
        key(Qt::Key_Left);
        EXPECT_EQ(h()->value(), 0);
    });
}

// Maximised where the window manager can; where it cannot, the normal size is what shows, so
// that size must be most of the screen, not the bare layout's strip.
TEST_F(Preview, OpensMaximisedAndItsNormalSizeFillsMostOfTheScreen) {
    // Both values are taken while the window is up, because run returns with it already closed.
    QRect normal;
    bool maximised = false;
    run([&] {
        normal = preview.normalGeometry();
        maximised = preview.windowState().testFlag(Qt::WindowMaximized);
    });
    const QRect screen = preview.screen()->availableGeometry();
    EXPECT_TRUE(maximised);
    // Multiplying before dividing matters in integer arithmetic, where 8 / 10 alone is 0. A screen
    // 1920 wide needs a normal width of at least 1536.
    EXPECT_GE(normal.width(), screen.width() * 8 / 10) << normal.width() << " of " << screen.width();
    EXPECT_GE(normal.height(), screen.height() * 8 / 10) << normal.height() << " of " << screen.height();
    EXPECT_TRUE(screen.contains(normal));
}

TEST_F(Preview, PrintsThroughThePrinterSetUp) {
    TempDir tmp;
    const QString pdf = tmp.path("impresso.pdf");
    preview.ppViewer1->setPrinterSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    run([&] {
        QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // One rendering for the showing and another for the print make 2.
        EXPECT_EQ(report.prepared, 2);
    });
    // Needs the pdfinfo tool on the path; it reads the printed file independently of the viewer.
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo did not end within 30 s";
    // The whitespace before the 5 and the line break after it keep counts such as 15 or 50 from
    // matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+5\\n")));
}

TEST_F(Preview, MenuShortcutsReachTheirControls) {
    run([&] {
        // Each key goes to the control that the previous shortcut should have focused. Escape
        // comes last because it closes the window, and run then skips its own closing call.
        QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);  // not the edit box's undo
        EXPECT_TRUE(preview.cbZoom->hasFocus());
        QTest::keyClick(preview.cbZoom, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(preview.NumEdit1->hasFocus());
        QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    });
}

}  // namespace
}  // namespace dialogs
