#include <stdexcept>

#include "labels/JobSteps.h"

namespace labels {

namespace {

// Placeholder until the steps are wired: a job on it ends at its first step.
class PlantJobSteps final : public JobSteps {
public:
    QString GerarNumeroCaixa(JobContext&) override { fail(); }
    void ValidarEtiqueta(JobContext&) override { fail(); }
    void GerarLoteEntrada(JobContext&) override { fail(); }
    void AtualizarLoteAbate(JobContext&) override { fail(); }
    void AtualizarPrateleira(JobContext&) override { fail(); }
    void MarcarSegundaVia(JobContext&) override { fail(); }
    void DesmarcarSegundaVia(JobContext&) override { fail(); }
    bool ImprimirLayout(JobContext&, bool) override { fail(); }

private:
    [[noreturn]] static void fail() { throw std::logic_error("label steps are not available"); }
};

}  // namespace

std::shared_ptr<JobSteps> plantSteps() { return std::make_shared<PlantJobSteps>(); }

}  // namespace labels
