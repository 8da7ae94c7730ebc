#pragma once
// The label job's own working fields, which every step of a job reads and writes. The job thread
// is built on this; steps take it by reference, so they can also be driven directly.
#include <QString>
#include <cstdint>

#include "labels/TEtiqueta.h"

namespace labels {

class JobContext {
public:
    JobContext() = default;
    explicit JobContext(TEtiqueta etq) : etiqueta(std::move(etq)) {}
    virtual ~JobContext() = default;

    bool validouEtq = false;        // the current label passed validation; steps clear it to stop it
    bool etiquetaImpressa = false;  // result of the last layout print
    // Why the printer refused the job's last label that it refused, in its words ("sem papel",
    // "não respondeu ao status" ...), for the station's device strip; empty when none did.
    QString motivoImpressora;
    bool Impressaodll = false;      // the register-and-field layout goes as one text to the printer
    QString mensagemSincronizada;
    int32_t tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int32_t quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;             // the job's own copy of the record
    QString dataBaseNameThread = QStringLiteral("Data_Base");

    // Shows mensagemSincronizada in the standard message window on the main thread and waits
    // until the operator has closed it. Must not be called on the main thread by a job that the
    // main thread is waiting for.
    void MostrarMensagem();

    // The message protocol of every step: set the text, the font size and the error sound (always
    // on for label messages), then show it.
    void exibirMensagem(const QString& texto, int32_t tamanhoFonte);
};

}  // namespace labels
