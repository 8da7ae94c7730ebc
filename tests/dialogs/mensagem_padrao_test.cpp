/*
 * Drives the standard message window in three ways: directly, through ExibirMensagemPadrao, and
 * through the message service from another thread. A modal window blocks its caller, so each test
 * that opens one first sets up a ModalDriver whose callback inspects the window and then closes
 * it; the checks on the copied values follow once the call has returned. The interactive setting
 * decides whether a message opens a window or is only recorded. That setting, the recorded
 * messages, the message handler and the audio output test are shared by the whole process, so the
 * fixture or the test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QElapsedTimer>
#include <QDataStream>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "support/TempDir.h"
#include "support/ModalDriver.h"
#include "support/WorkerLoop.h"
#include "dialogs/TF_MensagemPadrao.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace dialogs {
namespace {

// Values copied while the window is up, so the checks can run after the modal call has returned
// without touching the window.
struct Shown {
    QString text;
    QFont font;
    QColor color;
    bool ok = false, sim = false, nao = false;
    Qt::WindowFlags flags;
    QSize size;
    QString title;
    bool onMainThread = false;
};

// Call this while the window is showing: isVisible() is false for a button whose window is hidden,
// even if the button itself was never hidden. The values are listed in the order of the fields of
// Shown, so a new field has to go in the same place in both.
Shown capture(TF_MensagemPadrao* w) {
    return {w->lblMsg->text(),
            w->lblMsg->font(),
            w->lblMsg->palette().color(QPalette::WindowText),
            w->btnOk->isVisible(),
            w->btnSim->isVisible(),
            w->btnNao->isVisible(),
            w->windowFlags(),
            w->size(),
            w->windowTitle(),
            QThread::currentThread() == qApp->thread()};
}

class MensagemPadrao : public ::testing::Test {
protected:
    // Recorded messages outlive a test, and several tests count them exactly, so each one starts
    // with an empty list.
    void SetUp() override { platform::clearRecordedMessages(); }
    void TearDown() override { platform::resetInteractive(); }
};

TEST_F(MensagemPadrao, ShowsTheTrimmedTextWithOkOnlyInBoldRedVerdana) {
    // Only the ends are trimmed: in the second case the tab and line breaks around the text go,
    // while the line break inside it stays. The last case shows that markup characters are neither
    // stripped nor escaped on their way to the label.
    const struct {
        const char* text;
        const char* shown;
        int size;
    } cases[] = {
        {"  Caixa fora do peso!  ", "Caixa fora do peso!", 20},
        {"\t\r\nEtiqueta sem layout\npara o produto 123 \n", "Etiqueta sem layout\npara o produto 123", 14},
        {"Ordem não encontrada", "Ordem não encontrada", 9},
        {"<b>não é formatação</b>", "<b>não é formatação</b>", 12},
    };
    InteractiveScope interactive;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Shown shown;
        // The callback runs while the call below is still blocked. An ASSERT inside it leaves only
        // the callback, not the test.
        ModalDriver driver([&](QDialog* d) {
            auto* w = qobject_cast<TF_MensagemPadrao*>(d);
            ASSERT_NE(w, nullptr);
            shown = capture(w);
            QTest::keyClick(w, Qt::Key_Return);  // the default button
        });
        ExibirMensagemPadrao(QString::fromUtf8(c.text), c.size, false);
        // Shown is filled by the callback alone, so without exactly one window the checks below
        // would compare default values.
        ASSERT_EQ(driver.shown(), 1);
        EXPECT_EQ(shown.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(shown.font.pointSize(), c.size);
        EXPECT_TRUE(shown.font.bold());
        EXPECT_EQ(shown.font.family(), "Verdana");
        EXPECT_EQ(shown.color, QColor(Qt::red));
        EXPECT_TRUE(shown.ok);
        EXPECT_FALSE(shown.sim);
        EXPECT_FALSE(shown.nao);
        EXPECT_TRUE(shown.flags & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(shown.flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(shown.size, QSize(710, 295));
        EXPECT_EQ(shown.title, "Mensagem");
    }
    // A message that was shown to the operator is not recorded as well.
    EXPECT_TRUE(platform::recordedMessages().empty());
}

TEST_F(MensagemPadrao, EachButtonClosesWithItsResult) {
    // Return is sent to the window and not to a button, so its case must give the same result as a
    // click on Ok.
    const struct {
        const char* name;
        std::function<void(TF_MensagemPadrao*)> press;
        int result;
    } cases[] = {
        {"Ok", [](TF_MensagemPadrao* w) { QTest::mouseClick(w->btnOk, Qt::LeftButton); }, TF_MensagemPadrao::mrOk},
        {"Enter", [](TF_MensagemPadrao* w) { QTest::keyClick(w, Qt::Key_Return); }, TF_MensagemPadrao::mrOk},
        {"Sim", [](TF_MensagemPadrao* w) { QTest::mouseClick(w->btnSim, Qt::LeftButton); }, TF_MensagemPadrao::mrYes},
        {"Não", [](TF_MensagemPadrao* w) { QTest::mouseClick(w->btnNao, Qt::LeftButton); }, TF_MensagemPadrao::mrNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TF_MensagemPadrao window;
        // The driver is in place before exec(), which returns only after the press has closed the
        // window.
        ModalDriver driver([&](QDialog*) { c.press(&window); });
        EXPECT_EQ(window.exec(), c.result);
    }
}

// A quarter of a second of a square wave, 8 kHz mono 16-bit PCM.
QByteArray ondaQuadrada() {
    QByteArray amostras;
    // 2000 samples at 8000 a second last 0.25 s and take 4000 bytes.
    for (int i = 0; i < 2000; ++i) {
        // The sign changes every 10 samples: 0 to 9 are -8000, 10 to 19 are 8000. A full period is
        // 20 samples, which is a 400 Hz tone.
        const qint16 v = (i / 10) % 2 ? 8000 : -8000;
        amostras.append(reinterpret_cast<const char*>(&v), 2);
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while the numbers in a RIFF header are
    // little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // writeRawData adds no length in front of the bytes, as operator<< would for a QByteArray.
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 4000 of
    // samples give 4036, in a file of 4044 bytes.
    out << quint32(36 + amostras.size());
    out.writeRawData("WAVEfmt ", 8);
    // A 16-byte format block: PCM, one channel, 8000 samples a second, 16000 bytes a second (8000
    // * 2), 2 bytes per sample frame, 16 bits per sample. These must agree with the samples made
    // above.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(amostras.size());
    out.writeRawData(amostras.constData(), amostras.size());
    return wav;
}

TEST_F(MensagemPadrao, ErrorSoundPlaysTheWaveFileOrBeeps) {
    TempDir tmp;
    const QString wave = tmp.path("Erro.wav");
    const QString broken = tmp.path("Quebrado.wav");
    const QString soCabecalho = tmp.path("SoCabecalho.wav");
    QByteArray ruido = ondaQuadrada().left(12);  // a wave header, then noise
    // The noise is computed, not random, so every run gets the same damaged file: 0, 37, 74 and so
    // on, wrapping at i = 7, where 259 % 251 gives 8.
    for (int i = 0; i < 1000; ++i) ruido.append(char(i * 37 % 251));
    const QString cut = tmp.path("Cortado.wav");
    // The cut file keeps 1000 of 4044 bytes: its header still announces 4000 bytes of samples, but
    // only 956 follow the 44 bytes of header.
    for (const auto& [name, bytes] : {std::pair{wave, ondaQuadrada()}, std::pair{broken, ruido},
                                      std::pair{soCabecalho, QByteArray("RIFF")},
                                      std::pair{cut, ondaQuadrada().left(1000)}}) {
        // The file is closed at the end of each pass, so its bytes are on disk before a player
        // opens it.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const struct {
        const char* name;
        QString file;
        bool requested;
        bool saida;  // the machine has an audio output
        // Enabled needs a request and an existing file, nothing more: it stays true for a damaged
        // file or a machine without output, where the beep replaces the sound.
        bool enabled;
        bool plays;
        int beeps;
    } cases[] = {
        {"wave file played", wave, true, true, true, true, 0},
        {"file missing", tmp.path("Nenhum.wav"), true, true, false, false, 1},
        {"damaged wave file", broken, true, true, true, false, 1},
        {"not a whole wave file", soCabecalho, true, true, true, false, 1},
        {"a wave file cut short", cut, true, true, true, false, 1},
        {"no audio output", wave, true, false, true, false, 1},
        {"no sound asked", wave, false, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces the output test for the whole class, and the lambda refers to the current
        // case. It is therefore set again on each pass and cleared after the loop.
        TPlayerErro::setSaidaDeAudio([&] { return c.saida; });
        TF_MensagemPadrao window;
        int beeps = 0;
        window.setBeep([&] { ++beeps; });
        // Showing the window starts the sound, so the file, the request and the beep must be set
        // before show().
        window.PlayerErro.FileName = c.file;
        window.DisparaSomErro = c.requested;
        QElapsedTimer clock;
        clock.start();
        window.show();
        EXPECT_LT(clock.elapsed(), 2000) << "showing waited for the sound";
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.PlayerErro.Enabled, c.enabled);
        // A file that is no whole wave file is known at once: no decoder is started for it.
        EXPECT_EQ(beeps, c.beeps) << "the beep did not come at once";
        // Decoding goes on in the background: wait until the sound plays or the beep came.
        if (c.requested) {
            // qWaitFor keeps the event loop running, which lets the background decoding report its
            // result. It ends as soon as either outcome is there, or after 10 seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.PlayerErro.Tocando() || beeps > 0; }, 10000))
                << "neither played nor beeped";
        }
        EXPECT_EQ(window.PlayerErro.Tocando(), c.plays);
        // Counted again after the wait, so a second or late beep would show up here.
        EXPECT_EQ(beeps, c.beeps);
    }
    TPlayerErro::setSaidaDeAudio({});
}

TEST_F(MensagemPadrao, WaveFileComesFromTheEnvironmentAndAMissingOneStillOpens) {
    TempDir tmp;
    const QString missing = tmp.path("sem_som.wav");
    qputenv("ESTEIRA_SOM_ERRO", missing.toUtf8());
    EXPECT_EQ(ArquivoSomErro(), missing);
    InteractiveScope interactive;
    QString file;
    // Starts as true so that the final check proves the callback really read false from the
    // player.
    bool enabled = true;
    ModalDriver driver([&](QDialog* d) {
        auto* w = static_cast<TF_MensagemPadrao*>(d);
        file = w->PlayerErro.FileName;
        enabled = w->PlayerErro.Enabled;
        w->btnOk->click();
    });
    ExibirMensagemPadrao("Balança sem comunicação", 16, true);
    // Removed before the checks, since the last one expects the default path, which is used when
    // the variable is not set.
    qunsetenv("ESTEIRA_SOM_ERRO");
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_EQ(file, missing);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(ArquivoSomErro().endsWith("/Erro.wav"));
}

TEST_F(MensagemPadrao, NonInteractiveRunRecordsTheTrimmedMessage) {
    platform::setInteractive(false);
    // No window is expected here. If one opened all the same, this step would close it and the
    // count would fail instead of the test hanging.
    ModalDriver driver([](QDialog* d) { d->reject(); });
    ExibirMensagemPadrao("  Etiqueta não impressa  ", 18, true);
    EXPECT_EQ(driver.shown(), 0);
    const auto messages = platform::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (platform::RecordedMessage{platform::MessageKind::Standard, "",
                                                       QString::fromUtf8("Etiqueta não impressa"), 18, true}));
}

// A label job calls the message service from its own thread; the window opens on the main
// thread and the job waits for the operator.
TEST_F(MensagemPadrao, WorkerThreadsReachTheWindowOnTheMainThread) {
    // The service reaches the window through this handler. It stays registered for the process, so
    // the end of the test removes it.
    platform::setStandardMessageHandler(ExibirMensagemPadrao);
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        platform::clearRecordedMessages();
        platform::setInteractive(interactive);
        Shown shown;
        ModalDriver driver([&](QDialog* d) {
            shown = capture(static_cast<TF_MensagemPadrao*>(d));
            d->accept();
        });
        bool returned = false;
        // The worker is blocked inside showStandardMessage until the window is closed, so the main
        // thread has to go on handling events meanwhile. The local variables are captured by
        // reference and stay alive until the worker has ended.
        runOnWorker([&] {
            platform::showStandardMessage(" Lote fechado ", 22, false);
            returned = true;  // read after the worker has ended
        });
        EXPECT_TRUE(returned);
        if (interactive) {
            EXPECT_EQ(driver.shown(), 1);
            EXPECT_TRUE(shown.onMainThread);
            EXPECT_EQ(shown.text, "Lote fechado");
            EXPECT_EQ(shown.font.pointSize(), 22);
            EXPECT_TRUE(platform::recordedMessages().empty());
        } else {
            EXPECT_EQ(driver.shown(), 0);
            ASSERT_EQ(platform::recordedMessages().size(), 1u);
        }
    }
    platform::setStandardMessageHandler({});
}

}  // namespace
}  // namespace dialogs
