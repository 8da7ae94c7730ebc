/*
 * Sends a label's text as UTF-8, either as a raw job or through a port's output object.
 * EnviarTextoImpressora reports trouble by throwing, while ImprimirRaw returns false and leaves
 * the reaction to its caller.
 */
#include "labels/EnviarImpressora.h"

#include "labels/TrabalhoCups.h"
#include "labels/ErroImpressao.h"
#include "labels/SaidaImpressora.h"

namespace labels {

void EnviarTextoImpressora(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty()) return;
    // Built up front because a refused raw job and a foreign exception both end in this same text.
    const ErroImpressao erro(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                             QStringLiteral(" da impressora !"));
    try {
        if (porta.toUpper() == QLatin1String("GENERIC")) {
            if (!ImprimirRaw(QStringLiteral("Generic"), texto)) throw erro;
            return;
        }
        const auto saida = saidaImpressora(porta, porta == QLatin1String("TSPRN"));
        bool ok = saida->abrir();
        if (ok) {
            const bool escrito = saida->escrever(texto.toUtf8() + "\r\n");
            // fechar() stands first in the condition so that the output is closed even after a
            // failed write.
            ok = saida->fechar() && escrito;
        }
        if (!ok) {
            qWarning("printer %s: %s", qPrintable(porta), qPrintable(saida->erro()));
            throw ErroImpressao(erro.mensagem(), saida->erro());
        }
    } catch (const ErroImpressao&) {
        throw;
    } catch (const std::exception& e) {
        qWarning("printer %s: %s", qPrintable(porta), e.what());
        throw erro;
    }
}

bool ImprimirRaw(const QString& nome, const QString& texto) {
    const QString procurado = nome.toUpper();
    if (!procurado.isEmpty()) {
        // The first match wins and stays selected after this call. Without a match the selection
        // is left as it was.
        for (const QString& impressora : cups::impressorasInstaladas()) {
            if (!impressora.toUpper().contains(procurado)) continue;
            cups::selecionarImpressora(impressora);
            break;
        }
    }
    const QString documento = QStringLiteral("Spooler Document Name");
    cups::TrabalhoCups trabalho;  // logs its own failures
    if (!trabalho.abrirImpressora(cups::impressoraAtual()) || !trabalho.criar(documento) ||
        !trabalho.iniciarDocumento(documento, cups::kFormatoRaw))
        return false;
    // A write that failed leaves the job unfinished, and it is cancelled.
    return trabalho.escrever(texto.toUtf8()) && trabalho.concluir();
}

}  // namespace labels
