/*
 * Copies a print file unchanged into a raw print job. The steps run in a fixed order: open the
 * printer, create the job, open the file, start the document, write the blocks and finish. The
 * first failure shows a message and returns its code, and leaving the function then destroys the
 * unfinished job object, which cancels the job.
 */
#include <QFile>
#include <QFileInfo>

#include "labels/TrabalhoCups.h"
#include "labels/EnviarArquivo.h"

namespace labels {
namespace {

// Codes of a print file that cannot be read, as the system reports them (not found, denied).
constexpr int kArquivoInexistente = 2;
constexpr int kArquivoIlegivel = 5;
// Limits how much of the file is in memory at once: 150000 bytes go out as blocks of 65536, 65536
// and 18928.
constexpr qint64 kBloco = 64 * 1024;

QString codigoTecnico(int codigo) {
    return QStringLiteral("\r\rCódigo Técnico do Erro => ") + QString::number(codigo);
}

}  // namespace

int EnviarArquivoSpool(JobContext& job, const QString& arquivo, const QString& impressora) {
    const QString nome = impressora.isEmpty() ? cups::impressoraAtual() : impressora;
    // Shows the message and passes the code through, so each failing step can report and return in
    // one statement.
    const auto falha = [&job](const QString& texto, int codigo) {
        job.exibirMensagem(texto, 9);
        return codigo;
    };
    cups::TrabalhoCups trabalho;  // cancels the job when a later step fails
    if (!trabalho.abrirImpressora(nome))
        return falha(QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
                                    "ou use impressão diretamente para porta da Impressora selecionando por exemplo a "
                                    "porta \"LPT1\"!"),
                     trabalho.codigoErro());
    if (!trabalho.criar(QFileInfo(arquivo).fileName()))
        return falha(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!") +
                         codigoTecnico(trabalho.codigoErro()),
                     trabalho.codigoErro());
    const QString transferir = QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!");
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("print file %s: %s", qPrintable(arquivo), qPrintable(f.errorString()));
        // The failed open is split into two codes by testing whether the path exists: 2 when it
        // does not, 5 when it does but cannot be opened.
        const int codigo = QFileInfo::exists(arquivo) ? kArquivoIlegivel : kArquivoInexistente;
        return falha(transferir + codigoTecnico(codigo), codigo);
    }
    if (!trabalho.iniciarDocumento(QFileInfo(arquivo).fileName(), cups::kFormatoRaw))
        return falha(transferir + codigoTecnico(trabalho.codigoErro()), trabalho.codigoErro());
    // An empty file skips the loop, and its job is still finished and counted as scheduled.
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(kBloco);
        // Since atEnd() was false, an empty block means the read failed; without this test the
        // loop might never end.
        if (bloco.isEmpty() || f.error() != QFileDevice::NoError) {
            qWarning("print file %s: %s", qPrintable(arquivo), qPrintable(f.errorString()));
            return falha(transferir + codigoTecnico(kArquivoIlegivel), kArquivoIlegivel);
        }
        if (!trabalho.escrever(bloco)) return falha(transferir + codigoTecnico(trabalho.codigoErro()), trabalho.codigoErro());
    }
    // Must follow the last block: until it succeeds, the job counts as unfinished.
    if (!trabalho.concluir())
        return falha(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!") +
                         codigoTecnico(trabalho.codigoErro()),
                     trabalho.codigoErro());
    return 0;
}

}  // namespace labels
