#include "labels/LayoutRegistroCampo.h"

namespace labels {

// Not available yet in this build: the operator is told, and the label counts as not printed.
bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho) {
    job.exibirMensagem(QStringLiteral("O Layout Informado(") + numeroLayout(cabecalho.idLayoutExp) +
                           QStringLiteral(") é de registros e campos, ainda não suportado nesta versão!"),
                       20);
    return false;
}

}  // namespace labels
