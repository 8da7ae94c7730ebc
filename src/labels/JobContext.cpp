#include "labels/JobContext.h"

#include "platform/MessageService.h"

namespace labels {

void JobContext::MostrarMensagem() {
    // The message service hands the window to the main thread and waits for it.
    platform::showStandardMessage(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

void JobContext::exibirMensagem(const QString& texto, int32_t tamanhoFonte) {
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = true;
    MostrarMensagem();
}

}  // namespace labels
