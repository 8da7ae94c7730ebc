/*
 * Shows a report in a modal window with paging, zoom, printing and a status line. Execute lends
 * the report to ppViewer1 and runs the dialog; showEvent then puts the focus in NumEdit1, and that
 * first focus renders the report. Buttons, menu actions and the page box's keys all end in calls
 * on ppViewer1, whose pageChanged and statusChanged signals bring the page number and status text
 * back into the window. The executed_ flag ties rendering to one showing, so it has to be cleared
 * before the focus is set.
 */
#include "dialogs/TF_Preview.h"

#include <QAction>
#include <QShowEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/Report.h"
#include "dialogs/ReportViewer.h"
#include "platform/Exceptions.h"

namespace dialogs {

namespace {

// These texts are both the items of cbZoom and the keys that cbZoomChange compares with, so both
// uses must share one constant.
const QString kLarguraPagina = QStringLiteral("Largura da Página");
const QString kPaginaInteira = QStringLiteral("Página Inteira");
const QString kTamanhoNormal = QStringLiteral("Tamanho Normal");

QToolButton* toolButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);  // tool bar buttons never take the focus from the page box
    return b;
}

QToolButton* pageButton(const QString& name, QStyle::StandardPixmap icon, const QString& hint, QWidget* parent) {
    auto* b = toolButton(name, {}, hint, parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setFixedHeight(28);
    return b;
}

}  // namespace

// Members are initialised in the header's declaration order, so ToolBar1 exists before the
// controls that take it as parent. Every control has a Qt parent, which deletes it.
TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent),
      ToolBar1(new QWidget(this)),
      B_Sair(toolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), ToolBar1)),
      B_Imprime(toolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), ToolBar1)),
      SpeedButton3(pageButton("SpeedButton3", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"), ToolBar1)),
      SpeedButton4(pageButton("SpeedButton4", QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"), ToolBar1)),
      NumEdit1(new QLineEdit(QStringLiteral("1"), ToolBar1)),
      SpeedButton5(pageButton("SpeedButton5", QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"), ToolBar1)),
      SpeedButton6(pageButton("SpeedButton6", QStyle::SP_MediaSkipForward, QStringLiteral("Última página"), ToolBar1)),
      cbZoom(new QComboBox(ToolBar1)),
      ppViewer1(new ReportViewer(this)),
      L_Status(new QLabel(this)),
      PopupMenu1(new QMenu(this)) {
    setObjectName("F_Preview");
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(55);
    B_Sair->setFixedHeight(50);
    B_Imprime->setFixedHeight(50);
    NumEdit1->setObjectName("NumEdit1");
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignCenter);
    // The validator keeps letters out, but an empty box is still accepted while typing, so
    // NumEdit1Exit has to cope with text that is no number.
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setFixedWidth(60);
    // The filter gives this window the box's focus and key events without a QLineEdit subclass;
    // rendering and the page keys depend on it.
    NumEdit1->installEventFilter(this);
    cbZoom->setObjectName("cbZoom");
    cbZoom->setToolTip(QStringLiteral("Zoom"));
    // Page width must stay first, because showEvent selects index 0 for it. Any other added item
    // must be a whole number followed by "%", as cbZoomChange parses it. Filling the box selects
    // its first item, which has no effect here since cbZoomChange is connected only further down.
    cbZoom->addItems({kLarguraPagina, kPaginaInteira, kTamanhoNormal, "10%", "25%", "50%", "75%", "100%", "150%"});
    L_Status->setObjectName("L_Status");
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    L_Status->setFixedHeight(15);

    auto* paging = new QGroupBox(QStringLiteral("Paginação"), ToolBar1);
    auto* pagingLayout = new QHBoxLayout(paging);
    pagingLayout->setContentsMargins(4, 0, 4, 2);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pagingLayout->addWidget(w);
    auto* zoom = new QGroupBox(QStringLiteral("Zoom"), ToolBar1);
    auto* zoomLayout = new QHBoxLayout(zoom);
    zoomLayout->setContentsMargins(4, 0, 4, 2);
    zoomLayout->addWidget(cbZoom);
    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->addWidget(B_Sair);
    tools->addWidget(B_Imprime);
    tools->addWidget(paging);
    tools->addWidget(zoom);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);
    setTabOrder(NumEdit1, cbZoom);

    // Turns a member handler into a slot that runs inside platform::guarded, so an exception meets
    // that wrapper before it can reach Qt's event loop. The inner lambda takes no parameters, so
    // signal arguments such as the checked state or the combo index are dropped.
    auto guarded = [this](void (TF_Preview::*handler)()) {
        return [this, handler] { platform::guarded([&] { (this->*handler)(); }); };
    };
    connect(B_Sair, &QToolButton::clicked, this, guarded(&TF_Preview::B_SairClick));
    connect(B_Imprime, &QToolButton::clicked, this, guarded(&TF_Preview::B_ImprimeClick));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded(&TF_Preview::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded(&TF_Preview::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded(&TF_Preview::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded(&TF_Preview::SpeedButton6Click));
    connect(ppViewer1, &ReportViewer::pageChanged, this, guarded(&TF_Preview::ppViewer1PageChange));
    connect(ppViewer1, &ReportViewer::statusChanged, this, guarded(&TF_Preview::ppViewer1StatusChange));
    connect(cbZoom, &QComboBox::currentIndexChanged, this, guarded(&TF_Preview::cbZoomChange));

    // Each action goes to the window as well as to the popup menu: the window makes the shortcut
    // work while the menu is closed, the menu only displays it.
    auto action = [this](const QString& caption, const QKeySequence& key, void (TF_Preview::*handler)(),
                         auto&& wrap) {
        auto* a = new QAction(caption, this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, wrap(handler));
        addAction(a);
        PopupMenu1->addAction(a);
    };
    action(QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Preview::Imprime1Click, guarded);
    PopupMenu1->addSeparator();
    action(QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::Irparapgina1Click, guarded);
    action(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TF_Preview::Zoom1Click, guarded);
    PopupMenu1->addSeparator();
    action(QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click, guarded);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal carries a position relative to this window, while popup expects screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

TF_Preview::~TF_Preview() {
    // The page box loses the focus while the children go away: nothing of ours may run then.
    NumEdit1->removeEventFilter(this);
}

// The viewer holds only a pointer to the report, so it is cleared on both ways out, normal return
// and exception. The caller must keep the report alive until then.
void TF_Preview::Execute(TReport& report) {
    ppViewer1->setReport(&report);
    // Where the window manager cannot maximise, the normal size is what the operator gets.
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // Nine tenths of the free screen area, centred: 1920 x 1040 gives 1728 x 936, with 96
        // pixels left at each side and 52 above and below.
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, area.size() * 9 / 10, area));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        exec();
    } catch (...) {
        ppViewer1->setReport(nullptr);
        throw;
    }
    ppViewer1->setReport(nullptr);  // the report may go away once Execute returns
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from minimised: not a new showing
    // Cleared before setFocus below, whose focus event reaches NumEdit1Enter; in the other order a
    // second showing would find the flag still set and render nothing.
    executed_ = false;
    {
        // The viewer already starts at page width: select the item without applying it again.
        const QSignalBlocker block(cbZoom);
        cbZoom->setCurrentIndex(0);
    }
    NumEdit1->setFocus();
}

// Focus events are handled here and then still passed on, so the edit box keeps its normal cursor
// and selection behaviour. Returning true stops an event before the box sees it.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched != NumEdit1) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        platform::guarded([this] { NumEdit1Enter(); });
        break;
    case QEvent::FocusOut:
        platform::guarded([this] { NumEdit1Exit(); });
        break;
    case QEvent::ShortcutOverride: {
        // The window's menu keys win over the edit box's own (Ctrl+Z would be its undo).
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier &&
            (key->key() == Qt::Key_P || key->key() == Qt::Key_G || key->key() == Qt::Key_Z)) {
            // Qt first offers a shortcut key to the focused control, and a control that accepts
            // the offer gets an ordinary key press instead. Leaving the event ignored and ending
            // it here lets the QAction shortcut fire.
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Stays false unless NumEdit1KeyDown reports the key as used, so the result survives the
        // trip through the wrapper's lambda.
        bool handled = false;
        platform::guarded([&] { handled = NumEdit1KeyDown(key->key(), key->modifiers()); });
        if (handled) return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::NumEdit1Enter() {
    if (executed_) return;
    ppViewer1->render();
    // Set only after render returns: if rendering throws, the flag stays false and the next time
    // the box gains the focus it is tried again.
    executed_ = true;
}

// Runs when the box loses the focus and also on Enter. With page 3 showing and the box emptied,
// toInt fails, no jump is made and the box is set back to 3. While the viewer has no current page,
// the typed text is left alone.
void TF_Preview::NumEdit1Exit() {
    bool ok = false;
    const int page = NumEdit1->text().trimmed().toInt(&ok);
    if (ok) ppViewer1->gotoPage(page);
    if (ppViewer1->absolutePageNo() > 0) ppViewer1PageChange();  // a page out of range shows where we are
}

// Makes the page box double as the keyboard control of the viewer: keys used here scroll or turn
// pages, and the rest return false and go on to the edit box, which is how digits still arrive.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // Only Ctrl on its own counts; the keypad flag is no modifier key.
    const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        // Turns the page only from the very top, and then shows the bottom of the page before, so
        // reading backwards is continuous. Otherwise it moves ten steps and the scroll bar clamps
        // the result: with a step of 20, 150 becomes -50 and so 0, and the next press turns the
        // page.
        if (v->value() == 0) {
            ppViewer1->priorPage();
            v->setValue(v->maximum());
        } else {
            v->setValue(v->value() - 10 * v->singleStep());
        }
        return true;
    case Qt::Key_PageDown:
        // Mirror image of Page Up. When the whole page fits, minimum and maximum are both 0, so
        // each press of either key turns a page.
        if (v->value() == v->maximum()) {
            ppViewer1->nextPage();
            v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        return true;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->firstPage();
        else
            v->setValue(0);
        return true;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->lastPage();
        else
            v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    // Left and Right scroll the report sideways, so they do not move the text cursor inside the
    // number box.
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    default:
        return false;
    }
}

// Nothing listens to the box's text changes, so writing the number here cannot start another page
// jump.
void TF_Preview::ppViewer1PageChange() { NumEdit1->setText(QString::number(ppViewer1->absolutePageNo())); }

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }

void TF_Preview::cbZoomChange() {
    const QString item = cbZoom->currentText();
    if (item == kLarguraPagina)
        ppViewer1->setZoomSetting(ReportViewer::zsPageWidth);
    else if (item == kPaginaInteira)
        ppViewer1->setZoomSetting(ReportViewer::zsWholePage);
    else if (item == kTamanhoNormal)
        ppViewer1->setZoomPercentage(100);
    else
        ppViewer1->setZoomPercentage(QString(item).remove('%').toInt());
    // Gives the arrow and page keys back to the viewer, since they work only from the page box.
    // The report is not rendered again, as executed_ is already set.
    NumEdit1->setFocus();
}

void TF_Preview::B_SairClick() { close(); }
void TF_Preview::B_ImprimeClick() { ppViewer1->print(); }
void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }
void TF_Preview::Imprime1Click() { B_ImprimeClick(); }
void TF_Preview::Irparapgina1Click() { NumEdit1->setFocus(); }
void TF_Preview::Zoom1Click() { cbZoom->setFocus(); }
void TF_Preview::Sair1Click() { close(); }

}  // namespace dialogs
