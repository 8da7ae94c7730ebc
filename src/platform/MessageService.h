#pragma once
// Modal operator messages with one OK button. In a non-interactive run (ESTEIRA_NONINTERACTIVE=1,
// the offscreen platform, no QApplication, or setInteractive(false)) nothing is shown: the
// message is logged and recorded, and the call returns as if OK was pressed. From a thread
// other than the main one the box is shown through synchronize().
#include <QString>
#include <functional>
#include <vector>

namespace platform {

inline const QString kWarningCaption = QStringLiteral(".:: Advertência ::.");
inline const QString kErrorCaption = QStringLiteral("Erro");

enum class MessageKind { Warning, Information, Error, Standard };

struct RecordedMessage {
    MessageKind kind;
    QString caption;
    QString text;
    int fontSize = 0;         // standard messages only
    bool errorSound = false;  // standard messages only

    bool operator==(const RecordedMessage&) const = default;
};

// Device and connection problems: caption kWarningCaption, warning icon.
void showWarning(const QString& text);
// An empty caption is the application's display name.
void showInformation(const QString& text, const QString& caption = {});
void showError(const QString& text);

// The standard message window, with its font size and error sound. The handler runs on the main
// thread; an empty handler restores the default (a message box, and a beep for the error sound).
using StandardMessageHandler =
    std::function<void(const QString& text, int fontSize, bool errorSound)>;
void setStandardMessageHandler(StandardMessageHandler handler);
void showStandardMessage(const QString& text, int fontSize, bool errorSound);

bool isInteractive();
void setInteractive(bool interactive);
// Back to what the environment says.
void resetInteractive();

std::vector<RecordedMessage> recordedMessages();
void clearRecordedMessages();

}  // namespace platform
