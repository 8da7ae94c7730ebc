/*
 * Reads a print file, flattens it to one string and passes it to a printer, either as a raw job or
 * through an output object that is opened, written and closed in that order. The helpers return no
 * error codes: failures are reported through the job, whose disparaSomErro flag is cleared at the
 * start and decides the result at the end.
 */
#include <QFile>
#include <QFileInfo>

#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/SaidaImpressora.h"
#include "platform/AnsiCodec.h"

namespace labels {
namespace {

QString aspas(const QString& s) { return u'"' + s + u'"'; }

// The file's lines joined without separators; empty after a message when it cannot be read.
QString lerArquivo(JobContext& job, const QString& arquivo) {
    if (!QFileInfo(arquivo).isFile()) {
        job.exibirMensagem(QStringLiteral("Problemas ao acessar o arquivo de impressão ") + aspas(arquivo) +
                               QStringLiteral("!"), 20);
        return {};
    }
    QFile f(arquivo);
    QByteArray dados;
    if (f.open(QIODevice::ReadOnly)) dados = f.readAll();
    // isOpen() catches a file that would not open, and error() a read that broke off midway. In
    // the second case dados may hold part of the label, which must not be sent.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        qWarning("print file %s: %s", qPrintable(arquivo), qPrintable(f.errorString()));
        job.exibirMensagem(QStringLiteral("Problemas ao ler o arquivo de impressão ") + aspas(arquivo) +
                               QStringLiteral("!"), 20);
        return {};
    }
    // Line breaks are removed after decoding, so "AB\r\nCD" becomes "ABCD". A file of nothing but
    // line breaks ends up empty and is treated as having nothing to send.
    return platform::fromAnsi(dados).remove(u'\r').remove(u'\n');
}

void enviar(JobContext& job, const QString& texto, const QString& porta) {
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        if (!ImprimirRaw(porta, texto))
            job.exibirMensagem(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                   QStringLiteral(" da impressora !"), 20);
        return;
    }
    // Unlike "GENERIC", these two names are compared with exact letter case.
    const auto saida = saidaImpressora(porta, porta == QLatin1String("TSPRN") || porta == QLatin1String("PRN"));
    if (!saida->abrir()) {
        qWarning("printer %s: %s", qPrintable(porta), qPrintable(saida->erro()));
        job.motivoImpressora = saida->erro();
        job.exibirMensagem(QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !"), 20);
        return;  // nothing was opened, so there is nothing to write or close
    }
    // A failed write does not return early, because the open output must still be closed. If
    // closing fails too, the operator gets both messages and motivoImpressora keeps the later
    // reason.
    if (!saida->escrever(platform::toAnsi(texto) + "\r\n")) {
        qWarning("printer %s: %s", qPrintable(porta), qPrintable(saida->erro()));
        job.motivoImpressora = saida->erro();
        job.exibirMensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"), 20);
    }
    if (!saida->fechar()) {
        qWarning("printer %s: %s", qPrintable(porta), qPrintable(saida->erro()));
        job.motivoImpressora = saida->erro();
        job.exibirMensagem(QStringLiteral("Problemas ao fechar a conexão com a impressora !"), 20);
    }
}

}  // namespace

int EnviarArquivoPorta(JobContext& job, const QString& arquivo, const QString& porta) {
    // Cleared first, so that an error left by an earlier step is not counted against this file.
    job.disparaSomErro = false;
    if (!QFileInfo::exists(arquivo)) return 1;
    const QString texto = lerArquivo(job, arquivo);
    if (!texto.isEmpty()) {
        // Exceptions from the printer route end here as a message, so the caller sees a failed
        // send and not an exception.
        try {
            enviar(job, texto, porta);
        } catch (const std::exception& e) {
            qWarning("printer %s: %s", qPrintable(porta), e.what());
            job.exibirMensagem(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                   QStringLiteral(" da impressora !"), 20);
        }
    }
    return job.disparaSomErro ? 1 : 0;
}

}  // namespace labels
