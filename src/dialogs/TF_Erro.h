#pragma once
// The error window: every exception that escapes a window handler or an entry point of the
// module reaches Translate, which shows the plant's operator wording of it. Online accounting
// failures list their inconsistencies instead.
#include <QDialog>
#include <QString>
#include <exception>
#include <vector>

#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace dialogs {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Shows one error modally (records it in a non-interactive run); never throws. A
    // platform::SilentAbort is not shown. From another thread the error is shown on the main
    // thread while the caller waits. An error raised while the window is up is listed in it
    // (repeats counted, at most kMaximoListados distinct ones) instead of opening another window,
    // so a burst of errors cannot pile up modal windows.
    static constexpr int kMaximoListados = 20;
    void Translate(std::exception_ptr error);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // Where the inconsistency report is printed; the default printer when empty.
    void setPrinterFactory(PrinterFactory printers) { printers_ = std::move(printers); }
    const QString& mensagemTecnica() const { return mensagemTecnica_; }

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

private:
    // database: the error came from the database (sql::Error); without the plant's own wording
    // its text is introduced in Portuguese.
    void MostrarMensagem(const QString& technical, bool database = false);
    QString MensagemOperador(const QString& technical, bool database = false) const;
    void ProcessarContabilizacao(const QString& technical);
    void Listar(const QString& technical, bool database = false);
    void AtualizarMemo();

    struct Listado {
        QString tecnica;
        QString exibida;
        int vezes = 1;
    };
    std::vector<Listado> listados_;  // the errors of the current showing, in arrival order
    int omitidos_ = 0;              // further distinct errors beyond the list's bound
    QString mensagemTecnica_;
    PrinterFactory printers_;
};

extern TF_Erro* F_Erro;

}  // namespace dialogs
