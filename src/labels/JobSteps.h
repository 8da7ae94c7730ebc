#pragma once
// The database and printing steps a label job runs for each label. The job calls them through
// this interface so that its own sequencing can be exercised on its own; plantSteps() gives the
// real ones.
#include <QString>
#include <chrono>
#include <memory>

#include "labels/JobContext.h"

namespace labels {

class JobSteps {
public:
    virtual ~JobSteps() = default;
    virtual QString GerarNumeroCaixa(JobContext& job) = 0;
    virtual void ValidarEtiqueta(JobContext& job) = 0;
    virtual void GerarLoteEntrada(JobContext& job) = 0;
    virtual void AtualizarLoteAbate(JobContext& job) = 0;
    virtual void AtualizarPrateleira(JobContext& job) = 0;
    virtual void MarcarSegundaVia(JobContext& job) = 0;
    virtual void DesmarcarSegundaVia(JobContext& job) = 0;
    // Prints the primary or the secondary layout; true when it was printed.
    virtual bool ImprimirLayout(JobContext& job, bool secundario) = 0;
    // How long the confirmation panel stays up after a good label.
    virtual std::chrono::milliseconds tempoConfirmacao() const { return std::chrono::milliseconds(800); }
};

std::shared_ptr<JobSteps> plantSteps();

}  // namespace labels
