#include "labels/SaidaImpressoraTexto.h"

namespace labels {

bool SaidaImpressoraTexto::abrir() {
    aberta_ = trabalho_.abrirImpressora(cups::impressoraAtual()) && trabalho_.criar(QStringLiteral("Etiqueta")) &&
              trabalho_.iniciarDocumento(QStringLiteral("Etiqueta"), cups::kFormatoAuto);
    return aberta_ || falha(trabalho_.mensagemErro());
}

bool SaidaImpressoraTexto::escrever(const QByteArray& dados) {
    if (!aberta_) return falha(QStringLiteral("text printer not open"));
    if (trabalho_.escrever(dados)) return true;
    incompleto_ = true;
    return falha(trabalho_.mensagemErro());
}

bool SaidaImpressoraTexto::fechar() {
    if (!aberta_) return falha(QStringLiteral("text printer not open"));
    aberta_ = false;
    // A label cut short is not handed to the printer: the unfinished job is cancelled on
    // destruction; the failed write has already been reported.
    if (incompleto_) return true;
    return trabalho_.concluir() || falha(trabalho_.mensagemErro());
}

}  // namespace labels
