#pragma once
// Steps that record what the job asked for and behave as each test needs.
#include <QStringList>
#include <functional>
#include <mutex>

#include "labels/JobSteps.h"

struct FakeSteps : labels::JobSteps {
    std::mutex mutex;
    QStringList calls;
    int numeros = 0;
    std::function<void(labels::JobContext&)> onValidar;
    std::function<bool(labels::JobContext&, bool)> onImprimir;
    std::function<void(labels::JobContext&)> onLoteEntrada;

    void record(const QString& call) {
        std::lock_guard lock(mutex);
        calls << call;
    }
    QStringList recorded() {
        std::lock_guard lock(mutex);
        return calls;
    }

    QString GerarNumeroCaixa(labels::JobContext&) override {
        record("numero");
        return QString("N%1").arg(++numeros);
    }
    void ValidarEtiqueta(labels::JobContext& job) override {
        record("validar");
        if (onValidar) onValidar(job);
    }
    void GerarLoteEntrada(labels::JobContext& job) override {
        record("lote:" + job.etiqueta.numeroCaixa);
        if (onLoteEntrada) onLoteEntrada(job);
    }
    void AtualizarLoteAbate(labels::JobContext&) override { record("abate"); }
    void AtualizarPrateleira(labels::JobContext&) override { record("prateleira"); }
    void MarcarSegundaVia(labels::JobContext&) override { record("marcar2via"); }
    void DesmarcarSegundaVia(labels::JobContext&) override { record("desmarcar2via"); }
    // Called each time the job pauses for its confirmation panel, right before the pause.
    std::function<void()> onPausa;
    std::chrono::milliseconds tempoConfirmacao() const override {
        if (onPausa) onPausa();
        return std::chrono::milliseconds(1);
    }
    bool ImprimirLayout(labels::JobContext& job, bool secundario) override {
        record(secundario ? "secundario" : "primario");
        const bool ok = onImprimir ? onImprimir(job, secundario) : true;
        job.etiquetaImpressa = ok;
        return ok;
    }
};
