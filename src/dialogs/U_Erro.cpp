#include "dialogs/U_Erro.h"

#include "platform/MessageService.h"

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowTitle("Erro");
}

void TF_Erro::Translate(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = "Erro desconhecido.";
    }
    qCritical("%s", qPrintable(text));
    platform::showError(text);
}
