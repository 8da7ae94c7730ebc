#include "platform/MessageService.h"

#include "support/BoundedThread.h"
#include "support/WorkerLoop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <optional>
#include <thread>

using namespace platform;

namespace {

class MessageService : public ::testing::Test {
protected:
    void SetUp() override { clearRecordedMessages(); }
    void TearDown() override {
        resetInteractive();
        setStandardMessageHandler({});
        clearRecordedMessages();
    }
};

const QString kAcento =
    QStringLiteral("Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível.");

std::vector<RecordedMessage> expectedSequence() {
    return {
        {MessageKind::Warning, kWarningCaption, kAcento},
        {MessageKind::Information, QStringLiteral("Aviso"), QStringLiteral("info")},
        {MessageKind::Information, QGuiApplication::applicationDisplayName(),
         QStringLiteral("sem título")},
        {MessageKind::Error, kErrorCaption, QStringLiteral("falhou")},
        {MessageKind::Standard, QString(), QStringLiteral("Peso inválido!"), 23, true},
    };
}

void showSequence() {
    showWarning(kAcento);
    showInformation(QStringLiteral("info"), QStringLiteral("Aviso"));
    showInformation(QStringLiteral("sem título"));
    showError(QStringLiteral("falhou"));
    showStandardMessage(QStringLiteral("Peso inválido!"), 23, true);
}

TEST_F(MessageService, NonInteractiveRecordsOnTheMainThread) {
    bool handlerCalled = false;
    setStandardMessageHandler([&](const QString&, int, bool) { handlerCalled = true; });
    setInteractive(false);
    showSequence();
    EXPECT_EQ(recordedMessages(), expectedSequence());
    EXPECT_FALSE(handlerCalled);
    clearRecordedMessages();
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(MessageService, NonInteractiveRecordsFromAWorkerWithoutTheMainThread) {
    setInteractive(false);
    // The main thread processes no events meanwhile: nothing may wait for it.
    BoundedThread(showSequence).join(std::chrono::seconds(10), "showSequence on a worker");
    EXPECT_EQ(recordedMessages(), expectedSequence());
}

TEST_F(MessageService, EnvironmentDecidesWhenNotSet) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray flag = qgetenv("ESTEIRA_NONINTERACTIVE");
    const struct {
        const char* platform;
        const char* flag;
        bool interactive;
    } cases[] = {
        {"offscreen", "", false},
        {"xcb", "", true},
        {"xcb", "1", false},
        {"xcb", "0", true},
    };
    for (const auto& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        qputenv("ESTEIRA_NONINTERACTIVE", c.flag);
        EXPECT_EQ(isInteractive(), c.interactive) << c.platform << " " << c.flag;
    }
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("ESTEIRA_NONINTERACTIVE", flag);
    setInteractive(true);
    EXPECT_TRUE(isInteractive());
    setInteractive(false);
    EXPECT_FALSE(isInteractive());
}

// Notes each message box that appears and presses its OK button.
class BoxCloser : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int pointSize;
        bool onMainThread;
    };
    std::vector<Seen> seen;

    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                            box->font().pointSize(), QThread::currentThread() == qApp->thread()});
            QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QPushButton::click,
                                      Qt::QueuedConnection);
        }
        return false;
    }
};

TEST_F(MessageService, InteractiveWarningIsAModalBoxWithOneOkButton) {
    setInteractive(true);
    BoxCloser closer;
    showWarning(kAcento);
    runOnWorker([] { showError(QStringLiteral("do leitor")); });
    ASSERT_EQ(closer.seen.size(), 2u);
    EXPECT_EQ(closer.seen[0].title, kWarningCaption);
    EXPECT_EQ(closer.seen[0].text, kAcento);
    EXPECT_EQ(closer.seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(closer.seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(closer.seen[1].title, kErrorCaption);
    EXPECT_EQ(closer.seen[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(closer.seen[1].onMainThread);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(MessageService, InteractiveStandardMessageUsesTheHandlerOnTheMainThread) {
    setInteractive(true);
    struct Call {
        QString text;
        int fontSize;
        bool errorSound;
        bool onMainThread;
    };
    std::vector<Call> calls;
    setStandardMessageHandler([&](const QString& text, int fontSize, bool errorSound) {
        calls.push_back({text, fontSize, errorSound, QThread::currentThread() == qApp->thread()});
    });
    runOnWorker([] { showStandardMessage(QStringLiteral("Layout inativo"), 20, true); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Layout inativo");
    EXPECT_EQ(calls[0].fontSize, 20);
    EXPECT_TRUE(calls[0].errorSound);
    EXPECT_TRUE(calls[0].onMainThread);
}

TEST_F(MessageService, DefaultStandardMessageShowsTheTextAtItsFontSize) {
    setInteractive(true);
    BoxCloser closer;
    showStandardMessage(QStringLiteral("Peso inválido!"), 23, false);
    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_EQ(closer.seen[0].text, "Peso inválido!");
    EXPECT_EQ(closer.seen[0].pointSize, 23);
    EXPECT_EQ(closer.seen[0].buttons, QMessageBox::Ok);
}

}  // namespace
