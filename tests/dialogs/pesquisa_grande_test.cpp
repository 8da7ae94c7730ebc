// The search dialogs over a big table: the first rows show having read one batch, scrolling and
// locating read further batches only as far as needed, marks and the chosen row survive, texts
// are left-aligned, and a failing statement is reported with the caller's own text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>

#include "support/ModalDriver.h"
#include "support/SearchFixture.h"
#include "dialogs/SearchBar.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "sql/Cursor.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"

namespace dialogs {
namespace {

constexpr int kRows = 20000;
constexpr int kBatch = SearchResultModel::kBatch;

// Rows handed out by the session's cursors: the driver is wrapped so that every row a search
// reads from the database is counted.
std::atomic<long long> g_rowsRead{0};

class CountingCursor : public sql::DriverCursor {
public:
    explicit CountingCursor(std::unique_ptr<sql::DriverCursor> inner) : inner_(std::move(inner)) {}
    const std::vector<sql::Column>& columns() const override { return inner_->columns(); }
    void fetch(size_t n, std::vector<std::vector<sql::Value>>& out) override {
        const size_t before = out.size();
        inner_->fetch(n, out);
        g_rowsRead += static_cast<long long>(out.size() - before);
    }
    bool atEnd() const override { return inner_->atEnd(); }

private:
    std::unique_ptr<sql::DriverCursor> inner_;
};

class CountingDriver : public sql::Driver {
public:
    explicit CountingDriver(const QString& file) : inner_(file) {}
    QString name() const override { return inner_.name(); }
    sql::ResultSet execute(const QString& statement, const std::vector<sql::Param>& params) override {
        sql::ResultSet rs = inner_.execute(statement, params);
        g_rowsRead += static_cast<long long>(rs.rows.size());  // a search reading all at once shows here
        return rs;
    }
    std::unique_ptr<sql::DriverCursor> openCursor(const QString& statement, const std::vector<sql::Param>& params) override {
        return std::make_unique<CountingCursor>(inner_.openCursor(statement, params));
    }
    void begin() override { inner_.begin(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    bool inTransaction() const override { return inner_.inTransaction(); }

private:
    sql::SqliteDriver inner_;
};

class PesquisaGrande : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        exec("create table grande (codigo integer, descricao varchar(200), data date, ativo integer, sel integer)");
        exec("insert into grande (codigo, descricao, data, ativo, sel) "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
             "select i, 'Item ' || substr('0000' || i, -5, 5) || ' ' || substr(hex(zeroblob(40)), 1, 70), 46000 + i, 1, "
             "case when i = 3 or i = 19000 then 1 else 0 end from n");
        // The dialogs' session ("Data_Base") counts the rows it reads.
        sql::Database::byName("Data_Base").adopt(std::make_shared<sql::Connection>(std::make_unique<CountingDriver>(file)));
        g_rowsRead = 0;
    }
    static QString counted() { return "select codigo, descricao, data from grande"; }
    static void scrollToBottom(SearchGrid* grid) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
};

TEST_F(PesquisaGrande, FirstRowsShowAfterOneBatchAndScrollingReadsMore) {
    TF_PesquisaGlobal5 dialog;
    dialog.resize(760, 460);
    ModalDriver driver(dialog, [&] {
        ASSERT_EQ(dialog.Model->rowCount(), kBatch);
        EXPECT_EQ(dialog.Model->text(0, 0), "1");
        EXPECT_LE(g_rowsRead.load(), 2 * kBatch) << "the dialog read more than it shows";
        EXPECT_FALSE(dialog.Model->allFetched());

        scrollToBottom(dialog.Grid);
        EXPECT_EQ(dialog.Model->rowCount(), 2 * kBatch);
        EXPECT_EQ(dialog.Model->text(2 * kBatch - 1, 0), QString::number(2 * kBatch));
        EXPECT_LE(g_rowsRead.load(), 3 * kBatch);
        dialog.B_Cancela->click();
    });
    EXPECT_EQ(dialog.Open(counted(), 1, {}, pgSingle), std::nullopt);
    EXPECT_EQ(driver.shown(), 1);
}

// Typing on the grid finds a row far past the first batch, reading only as far as that row.
TEST_F(PesquisaGrande, TypingOnTheGridLocatesARowBeyondTheFirstBatch) {
    TF_PesquisaGlobal5 dialog;
    ModalDriver driver(dialog, [&] {
        dialog.Grid->setFocus();
        QTest::keyClicks(dialog.Grid, "15000");
        ASSERT_EQ(dialog.Grid->currentRow(), 14999);
        EXPECT_EQ(dialog.Model->text(dialog.Grid->currentRow(), 0), "15000");
        EXPECT_LT(dialog.Model->rowCount(), 15000 + 2 * kBatch);
        EXPECT_FALSE(dialog.Model->allFetched());
        // A value nobody has: the current row stays, after the whole result was looked at.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(dialog.Grid, "X");
        EXPECT_EQ(dialog.Grid->currentRow(), 14999);
        EXPECT_TRUE(dialog.Model->allFetched());
        EXPECT_EQ(dialog.Model->rowCount(), kRows);
        dialog.B_OK->click();
    });
    // The chosen row is returned as before.
    EXPECT_EQ(dialog.Open(counted(), 2, {}, pgSingle).value_or("").left(10), "Item 15000");
}

// The chosen row and the marks stay where they were while more rows arrive; the marks of rows
// never read follow "Inverter Seleção" and "Selecionar Todos" all the same.
TEST_F(PesquisaGrande, MarksAndTheChosenRowSurviveFurtherBatches) {
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = "select sel, codigo, descricao from grande";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 1;  // CODIGO, counted after SEL
    dialog.parametrosPesquisa.DefaultField = 1;
    ModalDriver driver(dialog, [&] {
        ASSERT_EQ(dialog.Model->rowCount(), kBatch);
        // SEL starts the marks: row 3 now, row 19000 when it arrives.
        EXPECT_TRUE(dialog.Model->isMarked(2));
        dialog.Model->setData(dialog.Model->index(9, 0), Qt::Checked, Qt::CheckStateRole);
        dialog.Grid->setCurrentRow(200);
        scrollToBottom(dialog.Grid);
        ASSERT_GT(dialog.Model->rowCount(), kBatch);
        EXPECT_TRUE(dialog.Model->isMarked(2));
        EXPECT_TRUE(dialog.Model->isMarked(9));
        EXPECT_FALSE(dialog.Model->isMarked(10));
        EXPECT_EQ(dialog.Grid->currentRow(), 200);
        dialog.b_InverterSelecao->click();
        EXPECT_FALSE(dialog.Model->isMarked(9));
        EXPECT_TRUE(dialog.Model->isMarked(10));
        dialog.B_OK->click();
    });
    const auto chosen = dialog.Open();
    ASSERT_TRUE(chosen.has_value());
    // Every row but the two marked ones and row 19000, whose SEL was 1 before the inversion.
    EXPECT_EQ(chosen->size(), kRows - 3);
    EXPECT_FALSE(chosen->contains("3"));
    EXPECT_FALSE(chosen->contains("10"));
    EXPECT_FALSE(chosen->contains("19000"));
    EXPECT_TRUE(chosen->contains("19001"));
    EXPECT_EQ(chosen->front(), "1");
    EXPECT_EQ(chosen->back(), QString::number(kRows));
}

TEST_F(PesquisaGrande, ClearingEveryMarkNeedsNoFurtherRows) {
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = "select sel, codigo, descricao from grande";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    ModalDriver driver(dialog, [&] {
        dialog.b_DesmarcarTodos->click();
        dialog.Model->setData(dialog.Model->index(4, 0), Qt::Checked, Qt::CheckStateRole);
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), QStringList({"5"}));
    EXPECT_LE(g_rowsRead.load(), 2 * kBatch);
}

// Texts and dates start at the left (a long text is cut at its end only); numbers right, or
// centred where the grid centres its columns; the check box centred.
TEST_F(PesquisaGrande, TextsAreLeftAlignedAndNumbersRight) {
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int centre = int(Qt::AlignCenter);
    auto alignment = [](const SearchResultModel* m, int column) {
        return m->data(m->index(0, column), Qt::TextAlignmentRole).toInt();
    };
    {
        TF_PesquisaGlobal5 dialog;
        ModalDriver driver(dialog, [&] {
            const struct {
                int column;
                int expected;
            } cases[] = {{0, right}, {1, left}, {2, left}};
            for (const auto& c : cases) EXPECT_EQ(alignment(dialog.Model, c.column), c.expected) << c.column;
            EXPECT_EQ(dialog.Grid->textElideMode(), Qt::ElideRight);
            dialog.B_Cancela->click();
        });
        dialog.Open("select codigo, descricao, data from grande", 1, {}, pgSingle);
    }
    TF_PesquisaGlobal5Report report;
    report.parametrosPesquisa.Sql = "select sel, codigo, descricao, data from grande";
    report.parametrosPesquisa.utilizaMultiplasSelecao = true;
    ModalDriver driver(report, [&] {
        const struct {
            int column;
            int expected;
        } cases[] = {{0, centre}, {1, centre}, {2, left}, {3, left}};
        for (const auto& c : cases) EXPECT_EQ(alignment(report.Model, c.column), c.expected) << c.column;
        report.B_Cancela->click();
    });
    report.Open();
}

// The error names the statement the caller gave, never the dialog's wrapping around it.
TEST_F(PesquisaGrande, AFailingStatementIsReportedWithTheCallersOwnText) {
    const QString bad = "select nada, codigo from grande";
    auto check = [&](const std::function<void()>& open, const char* which) {
        SCOPED_TRACE(which);
        try {
            open();
            ADD_FAILURE() << "no error";
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains("NADA", Qt::CaseInsensitive)) << e.message().toStdString();  // the engine's text
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
            EXPECT_EQ(e.statement(), bad);
            for (const char* wrapper : {"Clausula", "FROM (", "WordSearch"})
                EXPECT_FALSE(e.message().contains(wrapper)) << e.message().toStdString();
        }
    };
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal5Report report;
    TF_PesquisaGlobal classic;
    // No step: a dialog whose search fails closes by itself.
    ModalDriver d1(five), d2(report), d3(classic);
    check([&] { five.Open(bad, 1); }, "TF_PesquisaGlobal5");
    check(
        [&] {
            report.parametrosPesquisa.Sql = bad;
            report.Open();
        },
        "TF_PesquisaGlobal5Report");
    classic.query().setSql(bad);
    check([&] { classic.Open(); }, "TF_PesquisaGlobal");
}

// The classic dialog reads its caller's query in batches too, and sorting keeps doing so.
TEST_F(PesquisaGrande, TheClassicDialogReadsInBatches) {
    TF_PesquisaGlobal dialog;
    dialog.query().setSql(counted() + " where upper(descricao) like :WordSearch");
    ModalDriver driver(dialog, [&] {
        EXPECT_EQ(dialog.Model->rowCount(), kBatch);
        EXPECT_LE(g_rowsRead.load(), 2 * kBatch);
        dialog.TitleClick(0);
        dialog.TitleClick(0);  // descending
        EXPECT_EQ(dialog.Model->text(0, 0), QString::number(kRows));
        EXPECT_EQ(dialog.Model->rowCount(), kBatch);
        dialog.Grid->setCurrentRow(1);
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), QString::number(kRows - 1));
    EXPECT_EQ(dialog.GetResults(1), QString::number(kRows - 1));
}

}  // namespace
}  // namespace dialogs
