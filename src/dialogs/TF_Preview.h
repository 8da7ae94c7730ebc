#pragma once
// The report preview window: paging, a page-number box, zoom, printing and a status line. The
// report is produced once per showing, when the page box first takes the focus.
#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace dialogs {

class ReportViewer;
class TReport;

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Shows the report modally; returns when the window closes. The report is not owned.
    void Execute(TReport& report);

    void B_SairClick();
    void B_ImprimeClick();
    void SpeedButton3Click();  // first page
    void SpeedButton4Click();  // previous page
    void SpeedButton5Click();  // next page
    void SpeedButton6Click();  // last page
    void NumEdit1Enter();
    void NumEdit1Exit();
    // True when the key was one of the page box's own keys.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void cbZoomChange();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

    QWidget* const ToolBar1;
    QToolButton* const B_Sair;
    QToolButton* const B_Imprime;
    QToolButton* const SpeedButton3;
    QToolButton* const SpeedButton4;
    QLineEdit* const NumEdit1;
    QToolButton* const SpeedButton5;
    QToolButton* const SpeedButton6;
    QComboBox* const cbZoom;
    ReportViewer* const ppViewer1;
    QLabel* const L_Status;
    QMenu* const PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool executed_ = false;
};

}  // namespace dialogs
