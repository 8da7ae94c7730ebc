#pragma once
// The large, always-on-top message window of the label jobs, with its optional error sound.
#include <QDialog>
#include <QString>
#include <functional>

#include "dialogs/TPlayerErro.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dialogs {

class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    // Results of the three buttons, numbered as the suite's other windows number them.
    enum Resultado { mrOk = QDialog::Accepted, mrYes = 6, mrNo = 7 };

    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    TPlayerErro PlayerErro;
    bool DisparaSomErro = false;

    void TocarSomErro();
    // The system beep by default; replaceable so that a run without speakers can observe it.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> beep_;
};

// Shows text (trimmed) modally with the "Ok" button only, in bold red Verdana of fontSize
// points, with the error sound when asked. Safe from any thread: the window lives on the main
// thread and the caller waits. A non-interactive run records the message and returns.
// Its signature is platform::StandardMessageHandler, so it can serve as the process's handler.
void ExibirMensagemPadrao(const QString& text, int fontSize, bool errorSound);

}  // namespace dialogs
