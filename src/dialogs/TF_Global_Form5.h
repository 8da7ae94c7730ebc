#pragma once
// The base layout of the suite's windows: a white tool bar strip across the top and the
// window's own controls below it.
#include <QDialog>
#include <QIcon>

class QFrame;
class QToolBar;
class QToolButton;

namespace dialogs {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;
    // Where a derived window lays out its controls.
    QWidget* Panel_Cliente;

protected:
    // A flat tool bar button in the suite's style: bold navy caption under its picture.
    QToolButton* criarBotaoToolBar(const QString& name, const QString& caption, const QString& hint,
                                   const QIcon& icon);
};

}  // namespace dialogs
