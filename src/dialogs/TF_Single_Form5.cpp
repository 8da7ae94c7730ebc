/*
 * Gives single windows an exit button, a context menu with an Esc shortcut, and Enter as a way to
 * move on. Esc and the menu go through Sair1 to a click on B_Sair, which closes the window. An
 * event filter on the whole application sees key presses before their controls do; eventFilter
 * narrows them to this window's focused control and FormKeyPress decides what Enter does there.
 */
#include "dialogs/TF_Single_Form5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace dialogs {

namespace {

QAbstractItemView* gridOf(QWidget* w) { return qobject_cast<QAbstractItemView*>(w); }

bool isMultiLine(QWidget* w) {
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

// The next visible column in display order, from the last back to the first; -1 without any.
int nextColumn(QAbstractItemView* grid, int column) {
    const int count = grid->model() ? grid->model()->columnCount(grid->rootIndex()) : 0;
    if (count == 0) return -1;
    auto* table = qobject_cast<QTableView*>(grid);
    QHeaderView* header = table ? table->horizontalHeader() : nullptr;
    const int visual = header ? header->visualIndex(column) : column;
    for (int step = 1; step <= count; ++step) {
        // The remainder wraps past the end: with 4 columns and the current one at position 3, the
        // first step gives 4 % 4 = 0. The last step comes back to the starting column, so a lone
        // visible column is its own successor.
        const int v = (visual + step) % count;
        const int logical = header ? header->logicalIndex(v) : v;
        if (!header || !header->isSectionHidden(logical)) return logical;
    }
    return -1;
}

}  // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    // Replaces the whole set of flags, leaving out the maximise button; a derived window that
    // wants one adds it afterwards.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);  // sizeable border
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);

    B_Sair = criarBotaoToolBar("B_Sair", "&Sair", "Fechar a tela",
                               style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = new QAction("&Sair", this);
    Sair1->setObjectName("Sair1");
    Sair1->setShortcut(Qt::Key_Escape);
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works without the menu open

    // Filtering at the application also covers controls that derived windows create later, with no
    // registration of each one.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() { qApp->removeEventFilter(this); }

void TF_Single_Form5::B_SairClick() { close(); }

// Goes through the button, so Esc and the menu do nothing while B_Sair is disabled.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu3->popup(event->globalPos());
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // A key ignored by a control travels on to its parents; only its first stop, the focused
    // control of this window, counts.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || widget != focusWidget()) return false;
    return FormKeyPress(widget, static_cast<QKeyEvent*>(event));
}

bool TF_Single_Form5::FormKeyPress(QWidget* focused, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (QAbstractItemView* grid = gridOf(focused)) {
        const QModelIndex current = grid->currentIndex();
        const int column = nextColumn(grid, current.isValid() ? current.column() : -1);
        // Moves within the same row only: from the last visible column, Enter goes to the first
        // one, not to the next row.
        if (current.isValid() && column >= 0)
            grid->setCurrentIndex(current.sibling(current.row(), column));
        return false;  // the grid still gets its Enter
    }
    // Here Enter must stay a line break.
    if (isMultiLine(focused)) return false;
    focusNextChild();
    // Using up the key keeps the control that had the focus from also acting on this Enter.
    return true;
}

}  // namespace dialogs
