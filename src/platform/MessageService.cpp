#include "MessageService.h"

#include "MainThread.h"

#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

enum Interactivity { FromEnvironment, Interactive, NonInteractive };
std::atomic<int> interactivity{FromEnvironment};

struct State {
    std::mutex mutex;
    std::vector<RecordedMessage> recorded;
    StandardMessageHandler handler;
};

State& state() {
    static State s;
    return s;
}

void record(const RecordedMessage& m) {
    const QByteArray line =
        (m.caption.isEmpty() ? m.text : m.caption + QStringLiteral(": ") + m.text).toUtf8();
    if (m.kind == MessageKind::Information || (m.kind == MessageKind::Standard && !m.errorSound))
        qInfo("%s", line.constData());
    else
        qWarning("%s", line.constData());
    std::lock_guard lock(state().mutex);
    state().recorded.push_back(m);
}

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

void defaultStandardMessage(const QString& text, int fontSize, bool errorSound) {
    QMessageBox box(errorSound ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral("Mensagem"), text, QMessageBox::Ok);
    if (fontSize > 0) {
        QFont font = box.font();
        font.setPointSize(fontSize);
        box.setFont(font);
    }
    if (errorSound) QApplication::beep();
    box.exec();
}

void message(MessageKind kind, QMessageBox::Icon icon, const QString& caption,
             const QString& text) {
    if (!isInteractive()) {
        record({kind, caption, text});
        return;
    }
    synchronize([&] { showBox(icon, caption, text); });  // inline on the main thread
}

}  // namespace

void showWarning(const QString& text) {
    message(MessageKind::Warning, QMessageBox::Warning, kWarningCaption, text);
}

void showInformation(const QString& text, const QString& caption) {
    const QString shown = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    message(MessageKind::Information, QMessageBox::Information, shown, text);
}

void showError(const QString& text) {
    message(MessageKind::Error, QMessageBox::Critical, kErrorCaption, text);
}

void setStandardMessageHandler(StandardMessageHandler handler) {
    std::lock_guard lock(state().mutex);
    state().handler = std::move(handler);
}

void showStandardMessage(const QString& text, int fontSize, bool errorSound) {
    if (!isInteractive()) {
        record({MessageKind::Standard, QString(), text, fontSize, errorSound});
        return;
    }
    StandardMessageHandler handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().handler;
    }
    if (!handler) handler = defaultStandardMessage;
    synchronize([&] { handler(text, fontSize, errorSound); });
}

bool isInteractive() {
    // Message boxes need a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    switch (interactivity.load()) {
        case Interactive:
            return true;
        case NonInteractive:
            return false;
        default:
            break;
    }
    if (qEnvironmentVariable("ESTEIRA_NONINTERACTIVE") == QLatin1String("1")) return false;
    return !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"));
}

void setInteractive(bool interactive) {
    interactivity.store(interactive ? Interactive : NonInteractive);
}

void resetInteractive() { interactivity.store(FromEnvironment); }

std::vector<RecordedMessage> recordedMessages() {
    std::lock_guard lock(state().mutex);
    return state().recorded;
}

void clearRecordedMessages() {
    std::lock_guard lock(state().mutex);
    state().recorded.clear();
}

}  // namespace platform
