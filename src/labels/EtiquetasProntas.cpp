#include "labels/EtiquetasProntas.h"

#include <QDebug>
#include <QFile>

#include "database/Korva.h"
#include "labels/ArquivoImpressao.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/EtiquetasImpressas.h"
#include "labels/JobContext.h"
#include "platform/AnsiCodec.h"

namespace labels {

namespace {

// A text the printer refused is shown to the operator, as the job's own printing shows it.
bool enviarTexto(JobContext& job, const EtiquetaComposta& etiqueta) {
    try {
        EnviarTextoImpressora(etiqueta.texto, job.etiqueta.portaImpressora);
    } catch (const std::exception& e) {
        qWarning() << "label not sent:" << e.what();
        // The printer's own reason, for the device light.
        if (const auto* impressao = dynamic_cast<const ErroImpressao*>(&e)) job.motivoImpressora = impressao->motivo();
        job.exibirMensagem(textoDoErro(e), 20);
        return false;
    }
    AnunciarEtiquetaImpressa(etiqueta.texto, etiqueta.resolucao);
    return true;
}

// The register-and-field label goes through a print file of its own, in the printer's code page,
// by the spooler or straight to the port; the file never outlives the label.
bool enviarArquivo(JobContext& job, const EtiquetaComposta& etiqueta) {
    QFile saida;
    try {
        CriarArquivoImpressao(job.etiqueta.numeroCaixa, saida);
        const QByteArray bytes = platform::toAnsi(etiqueta.texto);
        if (saida.write(bytes) != bytes.size())
            throw ErroImpressao(QStringLiteral("Falha ao gravar o arquivo ") + saida.fileName());
        saida.close();
    } catch (const std::exception& e) {
        qWarning() << "print file not written:" << e.what();
        job.exibirMensagem(textoDoErro(e), 20);
        if (!saida.fileName().isEmpty()) QFile::remove(saida.fileName());
        return false;
    }
    const QString arquivo = saida.fileName();
    const int retorno = job.etiqueta.usaSpoolImpressora ? EnviarArquivoSpool(job, arquivo, QString())
                                                        : EnviarArquivoPorta(job, arquivo, job.etiqueta.portaImpressora);
    QFile::remove(arquivo);
    if (retorno != 0) return false;
    AnunciarEtiquetaImpressa(etiqueta.texto, {});
    return true;
}

}  // namespace

bool ImprimirEtiquetasProntas(JobContext& job, const EtiquetasProntas& prontas) {
    const bool modelo = prontas.rota == EtiquetasProntas::Rota::Modelo;
    bool impresso = !prontas.etiquetas.empty();
    for (const EtiquetaComposta& etiqueta : prontas.etiquetas) {
        impresso = prontas.rota == EtiquetasProntas::Rota::Arquivo ? enviarArquivo(job, etiqueta)
                                                                    : enviarTexto(job, etiqueta);
        if (!impresso) break;
        // A template layout's use is stamped by each label that went out.
        if (modelo) database::MarcarUsoLayout(job.dataBaseNameThread, prontas.idLayout);
    }
    // A register-and-field layout's is stamped whatever the printer did.
    if (!modelo && prontas.idLayout != 0) database::MarcarUsoLayout(job.dataBaseNameThread, prontas.idLayout);
    job.Impressaodll = false;
    return impresso;
}

}  // namespace labels
