// The reader thread's weight reader and the number routine of the main cycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

#include "devices/LeituraGenerica.h"
#include "devices/TextoParaNumero.h"
#include "support/BalancaDemo.h"
#include "support/ModalDriver.h"
#include "devices/TBalanca.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"

using devices::LeituraGenerica;
using devices::TBalanca;
using devices::TextoParaNumero;
using devices::kErroPesagemGenerica;

// With the second argument false the call returns an empty text and touches neither the caller's
// weight, which stays 3.5, nor the decoder, which still reports weight 0 and no processed string.
TEST(LeituraGenerica, NotArmedLeavesEverythingAlone) {
    TBalanca b = balancaDemo();
    double peso = 3.5;
    EXPECT_EQ(LeituraGenerica("ST,0021500kg", false, 0, &b, peso), "");
    EXPECT_EQ(peso, 3.5);
    EXPECT_EQ(b.Peso(), 0);
    EXPECT_FALSE(b.StringProcessada());
}

TEST(LeituraGenerica, WeightAsTextInTheProcessFormat) {
    struct Case {
        QChar separador;
        QString frame;
        QString texto;
        double peso;
    } cases[] = {
        {u'.', "ST,0021500kg", "21.5", 21.5},
        {u',', "ST,0021500kg", "21,5", 21.5},
        {u'.', "US,0000125kg", "0.125", 0.125},  // an unstable weight is reported the same way
        {u'.', "ST,0000000kg", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.toStdString());
        // The decimal separator belongs to the whole process, so the guard is made before the
        // change and lives for one pass, which keeps a case's "," from leaking into the next.
        platform::FormatSettingsGuard guard;
        platform::setDecimalSeparator(c.separador);
        TBalanca b = balancaDemo();
        // No case expects -1, so a call that returns the right text but never writes the weight
        // fails, even for the zero frame.
        double peso = -1;
        // The digits 0021500 come out as 21.5, with three decimals and no padding or trailing
        // zeros. The separator changes only the text: "21,5" still goes with the number 21.5.
        EXPECT_EQ(LeituraGenerica(c.frame, true, 0, &b, peso), c.texto);
        EXPECT_EQ(peso, c.peso);
    }
}

TEST(LeituraGenerica, DamagedFrameGivesThePreviousWeight) {
    TBalanca b = balancaDemo();
    double peso = 0;
    // This good frame gives the decoder the weight that the damaged ones must fall back on.
    // Without it the loop would have nothing to compare, hence the ASSERT.
    ASSERT_EQ(LeituraGenerica("ST,0021500kg", true, 0, &b, peso), "21.5");
    // The last entry is two good frames run together; it counts as damaged although either half
    // alone would decode to 21.5.
    const QString damaged[] = {"ST,00-1500kg", "ST,", "", QString(300, QChar(0xFF)), "ST,0021500kgST,0021500kg"};
    for (const QString& frame : damaged) {
        // Cleared on each pass, so 21.5 can only come from the call writing the kept weight back,
        // not from the pass before.
        peso = 0;
        EXPECT_EQ(LeituraGenerica(frame, true, 0, &b, peso), "21.5") << frame.toStdString();
        EXPECT_EQ(peso, 21.5);
    }
}

TEST(LeituraGenerica, WaitsBeforeDecodingUnlessAskedToStop) {
    TBalanca b = balancaDemo();
    double peso = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(LeituraGenerica("ST,0021500kg", true, 50, &b, peso), "21.5");
    EXPECT_GE(clock.elapsed(), 50);

    // A thread that is asked to end does not sit out a long wait; it still decodes. The wait
    // (20 s) is far longer than the bound on the wake-up, so a stop request that does not wake
    // the waiting thread fails the test instead of only slowing it down.
    std::stop_source stop;
    // The task borrows b and stop by reference. A future from std::async blocks in its destructor
    // until the task ends, and result is declared last, so even the early exit of the ASSERT below
    // leaves both alive long enough.
    auto result = std::async(std::launch::async, [&] {
        double p = 0;
        return LeituraGenerica("ST,0022000kg", true, 20000, &b, p, stop.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // most likely waiting by now
    stop.request_stop();
    // Five seconds lies well above a prompt wake-up and well below the 20 s wait, so a ready
    // result here means the wait was cut short.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the stop request did not end the wait";
    // 22 instead of the earlier 21.5 proves that the new frame was decoded after the interrupted
    // wait.
    EXPECT_EQ(result.get(), "22");
}

TEST(LeituraGenerica, FailureIsShownOnTheMainThread) {
    platform::setInteractive(true);
    platform::clearRecordedMessages();
    QString shown;
    bool onMainThread = false;
    // Accept the message box as soon as it is up.
    ModalDriver driver([&](QDialog* window) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) shown = box->text();
        onMainThread = QThread::currentThread() == qApp->thread();
        window->accept();
    });

    // Shared with the reader thread, which is let go rather than joined if it never returns.
    struct Leitor {
        double peso = 4;
        std::atomic<bool> done{false};
        QString result = "(nothing)";
    };
    const auto leitor = std::make_shared<Leitor>();
    std::thread reader([leitor] {
        // The null decoder is what makes the call fail once it is armed.
        leitor->result = LeituraGenerica("ST,0021500kg", true, 0, nullptr, leitor->peso);
        // Set last: the main thread reads result and peso only after it sees done, and the atomic
        // store makes those earlier writes visible to it.
        leitor->done = true;
    });
    QElapsedTimer deadline;
    deadline.start();
    // Joining at once would block the main thread, which has to show the box the reader raises.
    // The loop keeps its events running until the reader is done or 30 s have passed.
    while (!leitor->done && deadline.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Reset before the early exit below, so the setting does not reach later tests on either path.
    platform::resetInteractive();
    if (!leitor->done) {
        reader.detach();
        FAIL() << "the weight reader did not return within 30 s";
    }
    reader.join();

    EXPECT_TRUE(leitor->result.isEmpty());
    // A failure sets the weight to 0 (it was 4), unlike a damaged frame, which gives the previous
    // weight.
    EXPECT_EQ(leitor->peso, 0);
    EXPECT_TRUE(shown.startsWith("Erro na Rotina de Pesagem Genérica. Erro:")) << shown.toStdString();
    // Longer than the fixed opening, so the box also carries the text of the error itself.
    EXPECT_GT(shown.size(), QString("Erro na Rotina de Pesagem Genérica. Erro:").size());
    EXPECT_TRUE(onMainThread);
}

TEST(LeituraGenerica, FailureIsRecordedInUnattendedRuns) {
    platform::setInteractive(false);
    platform::clearRecordedMessages();
    double peso = 4;
    EXPECT_EQ(LeituraGenerica("ST,0021500kg", true, 0, nullptr, peso), "");
    // Taken as a copy before the reset, and the reset comes before the ASSERT, so a wrong count
    // still restores the setting.
    const auto messages = platform::recordedMessages();
    platform::resetInteractive();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(messages[0].text.startsWith(kErroPesagemGenerica));
}

TEST(TextoParaNumero, BothDecimalSeparators) {
    struct Case {
        QString texto;
        QChar separador;
        double padrao;
        double esperado;
    } cases[] = {
        {"1.234", u',', 0, 1234},  // points are thousands marks
        {"1.234.567,89", u',', 0, 1234567.89},
        {"12,5", u',', 0, 12.5},
        {"1.234", u'.', 0, 1.234},
        {"1,234", u'.', 0, 0},  // no thousands marks with "."
        {"12A", u',', 7, 7},
        {"12A", u'.', 7, 7},
        {"0000100001", u',', 0, 100001},
        {" 42 ", u'.', 0, 42},
        {"-3", u'.', 0, -3},
        {"+3", u'.', 0, 3},
        {"1E3", u'.', 0, 1000},
        {".5", u'.', 0, 0.5},
        {"", u'.', 9, 9},
        {".", u'.', 9, 9},
        {"1e", u'.', 9, 9},
        {"1 2", u'.', 9, 9},
        {"1e400", u'.', 9, 9},
        {"inf", u'.', 9, 9},
        {"nan", u'.', 9, 9},
        {"0x10", u'.', 9, 9},
    };
    // With "," the points are dropped first, so "1.234.567,89" gives 1234567.89; with "." a comma
    // makes the text invalid. An invalid text gives the default whole, never a leading part: "12A"
    // gives 7, not 12, and "1e400", too large for a double, gives 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString() + " / " + QString(c.separador).toStdString());
        platform::FormatSettingsGuard guard;
        platform::setDecimalSeparator(c.separador);
        EXPECT_DOUBLE_EQ(TextoParaNumero(c.texto, c.padrao), c.esperado);
    }
}
