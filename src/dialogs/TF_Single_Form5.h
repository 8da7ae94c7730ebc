#pragma once
// The base of single windows: a "Sair" button, Esc to close and Enter to move between fields.
#include "dialogs/TF_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace dialogs {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick();
    void Sair1Click();

protected:
    // The window sees its controls' keys first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // true when the key is used up here.
    bool FormKeyPress(QWidget* focused, QKeyEvent* event);
};

}  // namespace dialogs
