/*
 * Shows a modal message and, when asked, sounds an error tone as the window appears.
 * ExibirMensagemPadrao trims the text and hands it to the message service in a non-interactive
 * run; otherwise it builds the window inside platform::synchronize, sets it up and runs exec. The
 * show event starts the sound, so DisparaSomErro must be set before exec.
 */
#include "dialogs/TF_MensagemPadrao.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace dialogs {

namespace {

// Blanks and control characters at both ends go, as the suite trims its texts.
QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    // For a tab, a space, "Ok", a space and a line feed, begin stops at 2 and end at 4, giving
    // "Ok". A text of blanks alone leaves begin equal to end and gives an empty string.
    return text.mid(begin, end - begin);
}

}  // namespace

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      beep_(&QApplication::beep) {
    setObjectName("F_MensagemPadrao");
    setWindowTitle("Mensagem");
    setFixedSize(710, 295);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName("pnlMsg");
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    pnlMsg->setGeometry(rect());

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setGeometry(14, 8, 682, 242);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Text that looks like HTML is shown as typed instead of being detected and rendered as rich
    // text.
    lblMsg->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg->setFont(font);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(palette);

    // btnOk covers x 310 to 400 and overlaps both btnSim (250 to 340) and btnNao (370 to 460), so
    // show either btnOk or the pair.
    btnOk = new QPushButton("Ok", pnlMsg);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(310, 256, 90, 30);
    btnOk->setDefault(true);
    btnSim = new QPushButton("&Sim", pnlMsg);
    btnSim->setObjectName("btnSim");
    btnSim->setGeometry(250, 256, 90, 30);
    btnNao = new QPushButton("&Não", pnlMsg);
    btnNao->setObjectName("btnNao");
    btnNao->setGeometry(370, 256, 90, 30);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnSim, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(mrNo); });

    PlayerErro.FileName = ArquivoSomErro();
}

void TF_MensagemPadrao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (DisparaSomErro) TocarSomErro();
}

void TF_MensagemPadrao::TocarSomErro() {
    // The sound only accompanies the message: a failure here must not keep the window from
    // opening, so it is logged and the window goes on.
    try {
        PlayerErro.Enabled = QFileInfo(PlayerErro.FileName).isFile();
        PlayerErro.setFalha(beep_);
        // The beep is the fallback for a missing file or a Play that returns false. An empty beep_
        // is skipped, because calling an empty std::function throws.
        if (PlayerErro.Enabled && PlayerErro.Play()) return;
        if (beep_) beep_();
    } catch (const std::exception& e) {
        qWarning("Error sound: %s", e.what());
    }
}

void ExibirMensagemPadrao(const QString& text, int fontSize, bool errorSound) {
    const QString shown = trimmed(text);
    if (!platform::isInteractive()) {
        platform::showStandardMessage(shown, fontSize, errorSound);
        return;
    }
    // The lambda borrows the caller's variables by reference, so it must finish before this
    // function returns.
    platform::synchronize([&] {
        TF_MensagemPadrao window;
        // Qt rejects point sizes of zero or less, so for those the label keeps its default size.
        if (fontSize > 0) {
            QFont font = window.lblMsg->font();
            font.setPointSize(fontSize);
            window.lblMsg->setFont(font);
        }
        window.lblMsg->setText(shown);
        window.DisparaSomErro = errorSound;
        window.btnSim->hide();
        window.btnNao->hide();
        window.btnOk->show();
        window.exec();
    });
}

}  // namespace dialogs
