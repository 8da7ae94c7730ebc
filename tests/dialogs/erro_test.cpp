/*
 * Exercises TF_Erro::Translate, which takes an exception_ptr, keeps its raw text as the technical
 * message and shows an operator wording for it. The fixture owns one window per test and empties
 * the recorded-message list first. Tests that hold an InteractiveScope expect a dialog, and a
 * ModalDriver declared before Translate reads and closes it from its callback. Tests without that
 * scope look at the recorded messages instead. Values seen during the dialog are copied into
 * locals and compared once Translate has returned.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "support/PlantFixture.h"
#include "support/ModalDriver.h"
#include "support/WorkerLoop.h"
#include "dialogs/TF_Erro.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "sql/Error.h"

namespace dialogs {
namespace {

// Wraps the text in an exception_ptr, the form Translate takes. The dynamic type matters: a
// runtime_error with the same text is shown without the database introduction.
std::exception_ptr databaseError(const QString& text) { return std::make_exception_ptr(sql::Error(text)); }

// Expected wording for ORA-00942, shared by several tests. It goes through fromUtf8 because of the
// accented letters.
const QString kTableMissing =
    QString::fromUtf8("Tabela ou visão não encontrada no banco de dados! Entre em contato com o suporte técnico.");

// googletest builds a new fixture for each test, so the window starts without errors from an
// earlier one. Messages live in the platform layer instead, so SetUp has to clear them.
class ErrorWindow : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        platform::clearRecordedMessages();
    }
    void TearDown() override { platform::resetInteractive(); }

    // Returns a vector by value, so a result kept in a local stays unchanged when the list is
    // cleared later.
    std::vector<platform::RecordedMessage> recorded() { return platform::recordedMessages(); }

    TF_Erro window;
};

TEST_F(ErrorWindow, ShowsTheOperatorWordingAndCopiesTheTechnicalText) {
    // Three lines with three fates: the first loses its ORA-20001 prefix, the second is kept as a
    // continuation of the message, and the ORA-06512 stack line is dropped from the memo. The
    // technical text keeps them all.
    const QString technical = QString::fromUtf8("ORA-20001: Lote bloqueado para produção.\nConsulte o PCP.\nORA-06512: at line 7");
    InteractiveScope interactive;
    QString memo;
    QString clipboard;
    ModalDriver driver([&](QDialog* d) {
        EXPECT_EQ(d, &window);
        memo = window.Memo1->toPlainText();
        // Copying has to happen before the click below, which closes the dialog and lets Translate
        // return.
        window.Copiarinformaestcnicas1->trigger();
        clipboard = QGuiApplication::clipboard()->text();
        window.SpeedButton1->click();
    });
    window.Translate(databaseError(technical));
    ASSERT_EQ(driver.shown(), 1);
    EXPECT_EQ(memo, QString::fromUtf8("Lote bloqueado para produção.\nConsulte o PCP."));
    // The copied text has two titled sections: the wording as displayed, then the untouched
    // database text with one newline added at its end.
    EXPECT_EQ(clipboard, QString::fromUtf8("****** Mensagem Exibida ******\n"
                                           "Lote bloqueado para produção.\n"
                                           "Consulte o PCP.\n"
                                           "\n"
                                           "\n"
                                           "****** Mensagem Técnica ******\n"
                                           "ORA-20001: Lote bloqueado para produção.\nConsulte o PCP.\nORA-06512: at line 7\n"));
    EXPECT_EQ(window.mensagemTecnica(), technical);
    // An error shown in the window is not recorded as a message as well.
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ErrorWindow, EnterFromTheContextMenuClosesLikeOk) {
    const struct {
        const char* name;
        std::function<void(TF_Erro&)> close;
    } cases[] = {
        {"OK button", [](TF_Erro& w) { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); }},
        {"Fechar", [](TF_Erro& w) { w.Fechar1->trigger(); }},
        {"Enter in the message", [](TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Return); }},
    };
    // Return is the shortcut of a context-menu action, so the key has to work while the message
    // memo has the focus, which the third case tries.
    EXPECT_EQ(window.Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(window.PopupMenu1->actions().contains(window.Fechar1));
    InteractiveScope interactive;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window serves the three cases. Without this reset, Accepted left by the
        // previous case would satisfy the check even if this one closed the dialog some other way.
        window.setResult(-1);
        ModalDriver driver([&](QDialog*) { c.close(window); });
        window.Translate(databaseError("ORA-00942: table or view does not exist"));
        EXPECT_EQ(driver.shown(), 1);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}

TEST_F(ErrorWindow, ShowsTheTechnicalTextWhenThereIsNoWording) {
    // The order matters because the setups add up on one database: the insert needs the table that
    // the second case drops.
    const struct {
        const char* name;
        const char* setup;  // applied in turn
    } cases[] = {
        {"empty wording", "insert into korva.mensagem_erro (id_mensagem_erro, padrao, mensagem, ordem) "
                          "values (99, 'ORA-01031', '  ', 0)"},
        {"wording lookup fails", "drop table korva.mensagem_erro"},
    };
    // Both errors carry this same text, so a difference in what is shown comes from the exception
    // type alone.
    const QString technical = "ORA-01031: insufficient privileges";
    // The database's own text is introduced in Portuguese; any other error shows as it is.
    const struct {
        std::exception_ptr error;
        QString shown;
    } errors[] = {
        {databaseError(technical), "Erro no banco de dados: " + technical},
        {std::make_exception_ptr(std::runtime_error(technical.toStdString())), technical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.setup);
        for (const auto& e : errors) {
            // Two errors run per setup, and the size check below expects just the message of the
            // current one.
            platform::clearRecordedMessages();
            window.Translate(e.error);
            // The memo is filled although no dialog opens in a non-interactive run.
            EXPECT_EQ(window.Memo1->toPlainText(), e.shown);
            EXPECT_EQ(window.mensagemTecnica(), technical);
            ASSERT_EQ(recorded().size(), 1u);
            EXPECT_EQ(recorded()[0].text, e.shown);
            EXPECT_EQ(recorded()[0].kind, platform::MessageKind::Error);
        }
    }
}

TEST_F(ErrorWindow, NonInteractiveRunRecordsTheWordingWithoutAWindow) {
    // Rejecting closes a dialog that should not have appeared, so a regression ends in a wrong
    // count instead of a blocked test.
    ModalDriver driver([](QDialog* d) { d->reject(); });
    window.Translate(databaseError("ORA-00942: table or view does not exist"));
    // An int is not a std::exception and has no text to read, so a fixed wording serves as both
    // the shown and the technical message.
    window.Translate(std::make_exception_ptr(42));
    EXPECT_EQ(driver.shown(), 0);
    const auto messages = recorded();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, kTableMissing);
    EXPECT_EQ(messages[1].text, "Erro desconhecido.");
    EXPECT_EQ(window.mensagemTecnica(), "Erro desconhecido.");
}

TEST_F(ErrorWindow, SilentAbortIsNotShown) {
    InteractiveScope interactive;
    ModalDriver driver([](QDialog* d) { d->reject(); });
    window.Translate(std::make_exception_ptr(platform::SilentAbort()));
    // A null exception_ptr means there is no error; it must be ignored like SilentAbort, even in
    // interactive mode.
    window.Translate(nullptr);
    EXPECT_EQ(driver.shown(), 0);
    EXPECT_TRUE(recorded().empty());
}

// Errors raised while the operator reads one join its list: one window however many come, each
// distinct error listed once with its count, and the list bounded.
TEST_F(ErrorWindow, ErrorsWhileTheWindowIsUpJoinItsListInsteadOfPilingUpWindows) {
    InteractiveScope interactive;
    QString memo, afterOne, technical;
    ModalDriver driver([&](QDialog* d) {
        if (d == &window) {
            // This call is made from inside the open dialog. It has to return without waiting for
            // a second one, since the memo is read on the next line.
            window.Translate(databaseError("ORA-01400: cannot insert NULL"));
            afterOne = window.Memo1->toPlainText();
            // A burst: 500 more, mostly repeats, then more distinct ones than the list keeps.
            for (int i = 0; i < 500; ++i)
                window.Translate(databaseError(i % 2 ? "ORA-00942: table or view does not exist"
                                                     : "ORA-01400: cannot insert NULL"));
            // Produces texts such as "ORA-20100: falha 100": arg replaces both %1 marks, so the
            // code and the wording differ on each turn.
            for (int i = 0; i < TF_Erro::kMaximoListados + 5; ++i)
                window.Translate(databaseError(QString("ORA-20%1: falha %1").arg(100 + i)));
            memo = window.Memo1->toPlainText();
            technical = window.mensagemTecnica();
        }
        static_cast<TF_Erro*>(d)->SpeedButton1->click();
    });
    window.Translate(databaseError("ORA-00942: table or view does not exist"));
    EXPECT_EQ(driver.shown(), 1);
    const QString nulo = QString::fromUtf8("Campo obrigatório não informado! Verifique os dados informados.");
    EXPECT_EQ(afterOne, kTableMissing + "\n\n" + nulo);
    // Each count is 251: one first occurrence plus 250 of the 500 alternating repeats. A repeat
    // raises the count of its entry and does not move it, so the original order stays.
    EXPECT_TRUE(memo.startsWith(kTableMissing + " (251 vezes)\n\n" + nulo + " (251 vezes)\n\nfalha 100"))
        << memo.toStdString();
    // Two places are already taken by the earlier errors, leaving kMaximoListados - 2 for the new
    // ones. Of the kMaximoListados + 5 raised, 7 do not fit, which is the number in the closing
    // line.
    EXPECT_EQ(memo.count("falha"), TF_Erro::kMaximoListados - 2);
    EXPECT_TRUE(memo.endsWith("... e mais 7 erro(s) diferente(s).")) << memo.toStdString();
    EXPECT_TRUE(technical.startsWith("ORA-00942: table or view does not exist\nORA-01400: cannot insert NULL\n"));

    // The next error starts a fresh list.
    ModalDriver next([&](QDialog* d) {
        memo = window.Memo1->toPlainText();
        static_cast<TF_Erro*>(d)->SpeedButton1->click();
    });
    window.Translate(databaseError("ORA-01400: cannot insert NULL"));
    // The same error had reached 251 in the previous window. Showing it alone and without a count
    // proves that closing the window emptied the list.
    EXPECT_EQ(memo, nulo);
}

TEST_F(ErrorWindow, ErrorsFromOtherThreadsAreShownOnTheMainThread) {
    InteractiveScope interactive;
    bool onMainThread = false;
    ModalDriver driver([&](QDialog* d) {
        // Read inside the callback, because what matters is the thread on which the dialog runs,
        // not the one that called Translate.
        onMainThread = platform::isMainThread();
        d->accept();
    });
    runOnWorker([&] { window.Translate(databaseError("ORA-00942: table or view does not exist")); });
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(window.Memo1->toPlainText(), kTableMissing);
}

}  // namespace
}  // namespace dialogs
