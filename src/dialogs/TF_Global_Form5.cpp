/*
 * Stacks a white tool bar strip, a sunken line and a client area into a fixed-size dialog that
 * other windows derive from. The constructor creates the widgets and nests their layouts; a
 * derived window then fills Panel_Cliente and calls criarBotaoToolBar to add buttons to ToolBar1.
 * Each widget has a Qt parent, so the dialog deletes them all and needs no destructor for them.
 */
#include "dialogs/TF_Global_Form5.h"

#include <QFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogs {

namespace {

QFrame* whitePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // A child widget does not fill its own background by default, so without this the white set
    // below would not be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setWindowTitle("<Inserir um Título>");
    setFixedSize(398, 210);  // single border: not sizeable

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(12, 12));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setStyleSheet("QToolBar { background: white; border: none; spacing: 0px; }");
    Panel_Separator_1 = whitePanel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);

    auto* toolBarLayout = new QVBoxLayout(Panel_ToolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->setSpacing(0);
    toolBarLayout->addWidget(Panel_TopToolBar);
    toolBarLayout->addWidget(ToolBar1);
    // The two rows take 5 + 30 of the strip's 37 pixels; the stretch absorbs the remaining 2 and
    // keeps the rows at the top.
    toolBarLayout->addStretch();

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    Panel_Cliente = new QWidget(this);
    Panel_Cliente->setObjectName("Panel_Cliente");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Bevel_Panel);
    layout->addWidget(Panel_Cliente, 1);
}

// Buttons appear in the order of the calls. No signal is connected here, and the tool bar owns the
// returned button.
QToolButton* TF_Global_Form5::criarBotaoToolBar(const QString& name, const QString& caption,
                                                const QString& hint, const QIcon& icon) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    // A QToolButton added with addWidget does not follow the tool bar's own button style, so the
    // style is set again on the button.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(70, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));  // navy
    button->setPalette(palette);
    ToolBar1->addWidget(button);
    return button;
}

}  // namespace dialogs
