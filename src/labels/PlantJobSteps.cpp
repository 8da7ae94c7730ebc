#include "labels/AtualizarPrateleira.h"
#include "labels/GerarLoteEntrada.h"
#include "labels/JobSteps.h"
#include "labels/LayoutImpressao.h"
#include "labels/LoteAbate.h"
#include "labels/NumeroCaixa.h"
#include "labels/SegundaVia.h"
#include "labels/ValidacaoEtiqueta.h"

namespace labels {

namespace {

// The job's steps on the plant database and printers.
class PlantJobSteps final : public JobSteps {
public:
    QString GerarNumeroCaixa(JobContext& job) override { return labels::GerarNumeroCaixa(job); }
    void ValidarEtiqueta(JobContext& job) override { labels::ValidarEtiqueta(job); }
    void GerarLoteEntrada(JobContext& job) override { labels::GerarLoteEntrada(job); }
    void AtualizarLoteAbate(JobContext& job) override { labels::AtualizarLoteAbate(job); }
    // A failed placement has already cancelled the box and cleared the label's validity.
    void AtualizarPrateleira(JobContext& job) override { labels::AtualizarPrateleira(job); }
    void MarcarSegundaVia(JobContext& job) override { labels::MarcarSegundaVia(job); }
    void DesmarcarSegundaVia(JobContext& job) override { labels::DesmarcarSegundaVia(job); }
    bool ImprimirLayout(JobContext& job, bool secundario) override {
        return labels::ImprimirLayout(job, secundario);
    }
};

}  // namespace

std::shared_ptr<JobSteps> plantSteps() { return std::make_shared<PlantJobSteps>(); }

}  // namespace labels
