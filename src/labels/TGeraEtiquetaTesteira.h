#pragma once
// A label job: one thread that produces the labels a TEtiqueta describes, with its screen updates
// and messages handed to the main thread. Whoever starts a job keeps the returned handle and
// waits on it; the job is freed when the last handle goes, never under a waiting caller.
// Start and wait from a thread other than the main one: the job's screen steps need the main
// thread to be free.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

#include "labels/JobContext.h"
#include "labels/JobSteps.h"
#include "platform/Thread.h"

namespace labels {

// Shown when a label needs a new box number and none could be built; the label is skipped.
extern const QString kSemNumeroCaixa;

class TGeraEtiquetaTesteira : public platform::Thread, public JobContext {
public:
    // Copies and adjusts the record, then starts the job. steps: the real ones when empty.
    static std::shared_ptr<TGeraEtiquetaTesteira> CriarEtq(const TEtiqueta& etq, bool etqInterna,
                                                           std::shared_ptr<JobSteps> steps = {});
    ~TGeraEtiquetaTesteira() override;

    bool processoTerminado() const { return FprocessoTerminado.load(std::memory_order_acquire); }
    // Blocks until the job has finished or stop is requested; true when it has finished.
    bool aguardarTermino(std::stop_token stop = {}) const;
    // The same, for at most `limite`; false when the job has not finished by then.
    bool aguardarTermino(std::chrono::milliseconds limite) const;

    TLoteAbate* loteAbate = nullptr;  // public slot for callers; the job does not use it

protected:
    void execute() override;

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna, std::shared_ptr<JobSteps> steps);
    void PrepararProcesso();
    bool produzirEtiqueta();  // false: leave the loop
    void imprimir();
    void atualizarTela();
    void confirmarPesagem();
    void terminar();

    std::shared_ptr<JobSteps> steps_;
    std::atomic<bool> FprocessoTerminado{false};
    mutable std::mutex doneMutex_;
    mutable std::condition_variable_any done_;
};

}  // namespace labels
