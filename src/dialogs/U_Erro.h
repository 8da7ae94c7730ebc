#pragma once
#include <QDialog>
#include <exception>

// The error window: shows exceptions that escape the module's window handlers.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    // Shows one error to the operator (recorded instead in a non-interactive run).
    void Translate(std::exception_ptr error);
};

extern TF_Erro* F_Erro;
