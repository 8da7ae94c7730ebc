/*
 * Runs label jobs on recording fake steps and checks the order of the steps, the screen updates,
 * the print lock and the settings a job keeps. Apart from the two tests that overlap jobs, a
 * worker thread creates the job and waits for its end while the main thread stays free for the
 * screen steps. The test then compares the recorded step names, the job's own etiqueta and the
 * events seen by the probe widgets. The overlap tests start two jobs from one worker and hold them
 * inside their print callbacks to find out whether they can run together.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "support/FakeSteps.h"
#include "labels/SecaoCriticaEtiqueta.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "platform/MessageService.h"
#include "support/WorkerLoop.h"

using labels::JobContext;
using labels::TGeraEtiquetaTesteira;

namespace {

// A job made here prints through the port, as usaSpoolImpressora is left alone, and has no box
// number. Unless a test sets one, the "numero" step therefore comes first.
labels::TEtiqueta portJob(int labels) {
    labels::TEtiqueta etq;
    etq.qtdEtiquetas = labels;
    etq.geraLoteEntrada = true;
    etq.imprimeTesteira = true;
    return etq;
}

// Runs one job from a worker thread while the main thread serves its screen steps.
std::shared_ptr<TGeraEtiquetaTesteira> runJob(const labels::TEtiqueta& etq, std::shared_ptr<FakeSteps> steps,
                                              bool interna = false) {
    // Declared outside the lambda so that the finished job outlives the worker and the test can
    // inspect it.
    std::shared_ptr<TGeraEtiquetaTesteira> job;
    runOnWorker([&] {
        job = TGeraEtiquetaTesteira::CriarEtq(etq, interna, steps);
        // The wait belongs on the worker. On the main thread it would block the screen steps that
        // the job itself waits for.
        job->aguardarTermino();
    });
    return job;
}

// Records the texts a status bar shows and when a panel becomes visible or hidden.
struct ScreenProbe : QObject {
    QStatusBar status;
    QProgressBar progress;
    QLabel panel;
    QStringList texts;
    QStringList panelEvents;
    bool offMainThread = false;

    ScreenProbe() {
        connect(&status, &QStatusBar::messageChanged, this, [this](const QString& text) {
            if (QThread::currentThread() != qApp->thread()) offMainThread = true;
            // Clearing the status bar also sends this signal, with an empty text. Skipping it lets
            // texts.last() be the last message really shown.
            if (!text.isEmpty()) texts << text;
        });
        panel.installEventFilter(this);
    }
    // The members are destroyed in reverse order, so panelEvents goes before panel. A hide event
    // sent while the panel is destroyed would otherwise be appended to a list that no longer
    // exists.
    ~ScreenProbe() override { panel.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) panelEvents << "show";
        if (event->type() == QEvent::HideToParent) panelEvents << "hide";
        // Returning false passes the event on, so the panel still shows and hides as usual while
        // it is watched.
        return false;
    }
    // The label gets plain pointers to the probe's widgets, so the probe must live until the job
    // has ended.
    void attach(labels::TEtiqueta& etq) {
        etq.BarraStatus = &status;
        etq.BarraProgressao = &progress;
        etq.pnlConfirmaPesagem = &panel;
    }
};

// Threads meet here; unlike std::latch each waits a bounded time and says whether all came.
class Meeting {
public:
    // Good for one meeting: arrived_ is not reset, so once count threads have come, later ones
    // pass without waiting.
    explicit Meeting(int count) : count_(count) {}
    void arriveAndWait(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        ++arrived_;
        all_.notify_all();
        // The wait releases the mutex, which lets the others arrive. The condition is tested
        // first, so the last thread to come does not wait at all. With a count of 2, the first
        // thread sleeps and the second finds arrived_ at 2 and goes on.
        if (!all_.wait_for(lock, bound, [this] { return arrived_ >= count_; })) ++missed_;
    }
    int missed() {
        std::lock_guard lock(mutex_);
        return missed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable all_;
    const int count_;
    int arrived_ = 0;
    int missed_ = 0;
};

}  // namespace

TEST(LabelJob, ACountOfZeroMakesOneLabelAndTheStatusBarShowsTheCallersCount) {
    ScreenProbe probe;
    labels::TEtiqueta etq = portJob(0);
    probe.attach(etq);
    auto steps = std::make_shared<FakeSteps>();
    auto job = runJob(etq, steps);
    EXPECT_TRUE(job->processoTerminado());
    // The count of 0 is raised to 1, so one label runs through all steps. The first status text
    // still shows the caller's 0, while the closing text and the progress maximum use the
    // corrected 1.
    EXPECT_EQ(steps->recorded(), QStringList({"numero", "lote:N1", "primario", "secundario"}));
    ASSERT_FALSE(probe.texts.isEmpty());
    EXPECT_EQ(probe.texts.first(), "Etiquetas : 1 de 0");
    EXPECT_EQ(probe.texts.last(), "Etiquetas Impressas: 1 de 1");
    EXPECT_EQ(probe.progress.maximum(), 1);
    EXPECT_EQ(probe.progress.value(), 1);
    EXPECT_FALSE(probe.offMainThread);
    EXPECT_EQ(probe.panelEvents, QStringList({"show", "hide"}));
}

TEST(LabelJob, TheFirstLabelKeepsTheCallersBoxNumberAndIsentoIsNeverNumbered) {
    struct Case {
        QString numero;
        QStringList expected;
    } cases[] = {
        {"CX-7", {"lote:CX-7", "numero", "lote:N1", "numero", "lote:N2"}},
        {"", {"numero", "lote:N1", "numero", "lote:N2", "numero", "lote:N3"}},
        {"isEnto", {"lote:isEnto", "lote:isEnto", "lote:isEnto"}},
    };
    // CX-7 serves the first label, and the next two ask for numbers and get N1 and N2. Without a
    // number all three ask. Isento is recognised in any letter case and is kept for each label
    // without asking.
    for (const auto& c : cases) {
        labels::TEtiqueta etq = portJob(3);
        etq.imprimeTesteira = false;
        etq.numeroCaixa = c.numero;
        auto steps = std::make_shared<FakeSteps>();
        runJob(etq, steps);
        EXPECT_EQ(steps->recorded(), c.expected) << c.numero.toStdString();
    }
}

TEST(LabelJob, ARejectedReturnLabelEndsTheJobWhileOtherRejectedLabelsOnlySkipThemselves) {
    for (const bool retorno : {true, false}) {
        labels::TEtiqueta etq = portJob(3);
        etq.validaTesteira = true;
        etq.imprimeTesteira = false;
        etq.numeroCaixa = "ISENTO";
        etq.etiquetaRetornoMateriaPrima = retorno;
        etq.pesoLiquido = 2.5;
        etq.pesoRetornoMateriaPrima = 10;
        etq.qtdeEtiquetaRetorno = 3;
        auto steps = std::make_shared<FakeSteps>();
        int validations = 0;
        steps->onValidar = [&](JobContext& job) {
            // The second of three labels is rejected. In the ordinary case the third is validated
            // and recorded again, so a rejection must not carry over to the next label. A return
            // label stops the job at this point.
            if (++validations == 2) job.validouEtq = false;
        };
        auto job = runJob(etq, steps);
        const QStringList expected =
            retorno ? QStringList{"validar", "lote:ISENTO", "validar"}
                    : QStringList{"validar", "lote:ISENTO", "validar", "validar", "lote:ISENTO"};
        EXPECT_EQ(steps->recorded(), expected) << retorno;
        if (retorno) {
            // The rejected second label is deducted as well as the first: 10 - 2 x 2.5 leaves 5,
            // and 3 - 2 leaves 1.
            EXPECT_DOUBLE_EQ(job->etiqueta.pesoRetornoMateriaPrima, 5.0);
            EXPECT_DOUBLE_EQ(job->etiqueta.qtdeEtiquetaRetorno, 1.0);
        }
        EXPECT_TRUE(job->processoTerminado());
    }
}

TEST(LabelJob, TheSecondaryLayoutFollowsOnlyAPrintedPrimaryAndAFailureUnmarksTheSecondCopy) {
    struct Case {
        bool primario, secundario;
        QStringList expected;
        bool panelShown;
    } cases[] = {
        {true, true, {"marcar2via", "primario", "secundario"}, true},
        {false, true, {"marcar2via", "primario", "desmarcar2via"}, false},
        {true, false, {"marcar2via", "primario", "secundario", "desmarcar2via"}, false},
    };
    // The second copy is marked before the first print and unmarked when either layout fails. If
    // the primary fails, the secondary is not tried. The panel and retornoValidacaoTesteira follow
    // the success of both.
    for (const auto& c : cases) {
        ScreenProbe probe;
        labels::TEtiqueta etq = portJob(1);
        probe.attach(etq);
        etq.geraLoteEntrada = false;
        etq.numeroCaixa = "ISENTO";
        etq.seta2ViaImpressa = true;
        auto steps = std::make_shared<FakeSteps>();
        // The value returned here is the print result that the job sees, chosen separately for
        // each of the two layouts.
        steps->onImprimir = [&](JobContext&, bool secundario) {
            return secundario ? c.secundario : c.primario;
        };
        auto job = runJob(etq, steps);
        EXPECT_EQ(steps->recorded(), c.expected);
        EXPECT_EQ(job->etiqueta.retornoValidacaoTesteira, c.panelShown);
        EXPECT_EQ(!probe.panelEvents.isEmpty(), c.panelShown);
    }
}

TEST(LabelJob, AValidLabelFlashesTheConfirmationPanelEvenWithoutPrinting) {
    ScreenProbe probe;
    labels::TEtiqueta etq = portJob(2);
    etq.imprimeTesteira = false;
    etq.numeroCaixa = "ISENTO";
    probe.attach(etq);
    auto job = runJob(etq, std::make_shared<FakeSteps>());
    // Each of the two labels shows and hides the panel once, so the flash belongs to the label and
    // not to the job.
    EXPECT_EQ(probe.panelEvents, QStringList({"show", "hide", "show", "hide"}));
    EXPECT_TRUE(job->etiqueta.retornoValidacaoTesteira);
}

TEST(LabelJob, TheJobPausesForTheConfirmationPanelOnlyWhenItHasOne) {
    struct Caso {
        const char* what;
        bool painel;
        QStringList eventos;
    } casos[] = {
        {"with the caller's panel: shown for the whole pause", true, {"show", "pausa", "hide"}},
        {"without a panel: no pause", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        ScreenProbe probe;
        labels::TEtiqueta etq = portJob(1);
        if (c.painel) etq.pnlConfirmaPesagem = &probe.panel;
        auto steps = std::make_shared<FakeSteps>();
        // Recorded on the main thread, in order with the panel's own events.
        steps->onPausa = [&probe] { platform::synchronize([&probe] { probe.panelEvents << "pausa"; }); };
        auto job = runJob(etq, steps);
        EXPECT_EQ(probe.panelEvents, c.eventos);
        EXPECT_TRUE(job->etiqueta.retornoValidacaoTesteira);
    }
}

TEST(LabelJob, AStepThatThrowsEndsTheJobAndReleasesThePrintLock) {
    labels::TEtiqueta etq = portJob(3);
    auto steps = std::make_shared<FakeSteps>();
    // The exception is thrown on the job's side and must not escape from it: the wait still
    // returns and the job counts as ended. The one "numero" recorded shows that the remaining two
    // labels were given up.
    steps->onLoteEntrada = [](JobContext&) { throw std::runtime_error("insert failed"); };
    auto job = runJob(etq, steps);
    EXPECT_TRUE(job->processoTerminado());
    EXPECT_EQ(steps->recorded(), QStringList({"numero", "lote:N1"}));
    // The job ran on another thread, so try_lock fails here if the lock was left held. The unlock
    // that follows gives it back for the next tests.
    ASSERT_TRUE(labels::SecaoCriticaEtiqueta().try_lock());
    labels::SecaoCriticaEtiqueta().unlock();
}

TEST(LabelJob, APortJobHoldsThePrintLockForItsWholeRunWhileSpoolerJobsRunSideBySide) {
    // Two spooler jobs must be inside a step at the same time: each waits for the other.
    Meeting together(2);
    auto spool = std::make_shared<FakeSteps>();
    spool->onImprimir = [&](JobContext&, bool secundario) {
        // Just the primary layout arrives, so each job counts once towards the two. A lone job
        // cannot fill the meeting with its own secondary layout.
        if (!secundario) together.arriveAndWait(std::chrono::seconds(10));
        return true;
    };
    labels::TEtiqueta etq = portJob(1);
    etq.numeroCaixa = "ISENTO";
    etq.usaSpoolImpressora = true;
    runOnWorker([&] {
        auto a = TGeraEtiquetaTesteira::CriarEtq(etq, false, spool);
        // Both jobs must be started before either is awaited. Waiting for the first one earlier
        // would keep it in the meeting until its ten seconds ran out.
        auto b = TGeraEtiquetaTesteira::CriarEtq(etq, false, spool);
        a->aguardarTermino();
        b->aguardarTermino();
    });
    EXPECT_EQ(together.missed(), 0) << "a spooler job waited in its step for the other one in vain";

}

TEST(LabelJob, TwoPortJobsStartedTogetherNeverPrintAtTheSameTime) {
    // Job A stops in its first step until the test has looked at the lock and started job B;
    // then it gives B a moment to overlap it, which B may only do without the lock.
    std::mutex mutex;
    // One mutex and one condition serve all the state below. Each wait has its own predicate, so a
    // wake-up meant for another change does no harm.
    std::condition_variable changed;
    int inside = 0, mostInside = 0, stepsB = 0;
    bool aInside = false, bStarted = false;
    // Counts a job into the print step and keeps the highest number seen at once. The notification
    // wakes job A while it waits for an overlap.
    const auto enter = [&] {
        std::lock_guard lock(mutex);
        mostInside = std::max(mostInside, ++inside);
        changed.notify_all();
    };
    const auto leave = [&] {
        std::lock_guard lock(mutex);
        --inside;
    };
    auto stepsA = std::make_shared<FakeSteps>();
    stepsA->onImprimir = [&](JobContext&, bool secundario) {
        enter();
        if (!secundario) {
            std::unique_lock lock(mutex);
            aInside = true;
            changed.notify_all();
            // The time limit keeps the test from hanging if job B is never started. For the second
            // label bStarted is already true, so this wait ends at once.
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return bStarted; });
            // In the good case this wait runs its full 300 ms, as B is held back by the lock. The
            // mutex is free meanwhile, so a B without the lock could enter, raise inside to 2 and
            // end the wait early.
            changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return inside > 1; });
        }
        // Called after the block above has released the mutex. leave() locks it again, and a
        // std::mutex must not be locked twice by the same thread.
        leave();
        return true;
    };
    auto stepsBJob = std::make_shared<FakeSteps>();
    stepsBJob->onImprimir = [&](JobContext&, bool) {
        enter();
        {
            std::lock_guard lock(mutex);
            ++stepsB;
        }
        leave();
        return true;
    };
    labels::TEtiqueta etq = portJob(2);
    etq.numeroCaixa = "ISENTO";
    bool lockHeldByA = false;
    bool aReached = false;
    runOnWorker([&] {
        auto a = TGeraEtiquetaTesteira::CriarEtq(etq, false, stepsA);
        {
            std::unique_lock lock(mutex);
            // Asking for the print lock makes sense only once A is inside its print step; before
            // that the lock might not be taken yet.
            aReached = changed.wait_for(lock, std::chrono::seconds(10), [&] { return aInside; });
        }
        // Another thread than the holder asks, so try_lock tells whether A holds the lock.
        lockHeldByA = !labels::SecaoCriticaEtiqueta().try_lock();
        // If try_lock succeeded, this thread now owns the lock and must return it, or the jobs
        // could not print.
        if (!lockHeldByA) labels::SecaoCriticaEtiqueta().unlock();
        auto b = TGeraEtiquetaTesteira::CriarEtq(etq, false, stepsBJob);
        {
            std::lock_guard lock(mutex);
            bStarted = true;
            changed.notify_all();
        }
        a->aguardarTermino();
        b->aguardarTermino();
    });
    // The results are carried out of the worker in plain variables because an ASSERT inside the
    // lambda would leave just the lambda and not the test.
    ASSERT_TRUE(aReached) << "job A never reached its print step";
    EXPECT_TRUE(lockHeldByA);
    EXPECT_EQ(mostInside, 1) << "two port jobs printed at the same time";
    EXPECT_EQ(stepsB, 4);  // both jobs printed both layouts of both labels
    // Two labels print two primary layouts, so A finished its second label after B had been
    // started.
    EXPECT_EQ(stepsA->recorded().count("primario"), 2);
}

TEST(LabelJob, InternalJobsCarryTheirCountInOneLabelAndOrdinaryJobsDropTheExtraParameters) {
    sql::Query extra;
    labels::TEtiqueta etq = portJob(4);
    etq.imprimeTesteira = false;
    etq.geraLoteEntrada = false;
    etq.numeroCaixa = "ISENTO";
    etq.Q_ParametrosAdicionais = &extra;
    etq.atualizarQuantidadeEtiquetasInternasImpressas = true;
    etq.dataBaseName = "  outra  ";

    auto interna = runJob(etq, std::make_shared<FakeSteps>(), true);
    // An internal job turns its four labels into one label that carries the count:
    // quantidadeEtiquetasInternas becomes 4 and qtdEtiquetas becomes 1.
    EXPECT_EQ(interna->quantidadeEtiquetasInternas, 4);
    EXPECT_EQ(interna->etiqueta.qtdEtiquetas, 1);
    EXPECT_TRUE(interna->etiqueta.etiquetaInterna);
    EXPECT_EQ(interna->etiqueta.Q_ParametrosAdicionais, &extra);
    EXPECT_EQ(interna->dataBaseNameThread, "outra");

    etq.dataBaseName = " ";
    auto comum = runJob(etq, std::make_shared<FakeSteps>(), false);
    // The ordinary job gets the same input but clears both settings in its own etiqueta. Its blank
    // database name becomes "data_base", while the name of the internal job was just trimmed.
    EXPECT_EQ(comum->etiqueta.Q_ParametrosAdicionais, nullptr);
    EXPECT_FALSE(comum->etiqueta.atualizarQuantidadeEtiquetasInternasImpressas);
    EXPECT_EQ(comum->dataBaseNameThread, "data_base");
}

TEST(LabelJob, MessagesOfAStepAreShownOnTheMainThreadAndTheJobWaitsForThem) {
    bool onMain = false;
    QStringList shown;
    platform::setInteractive(true);
    platform::setStandardMessageHandler([&](const QString& text, int size, bool sound) {
        onMain = QThread::currentThread() == qApp->thread();
        shown << QString("%1|%2|%3").arg(text).arg(size).arg(sound);
    });
    labels::TEtiqueta etq = portJob(1);
    etq.validaTesteira = true;
    etq.numeroCaixa = "ISENTO";
    auto steps = std::make_shared<FakeSteps>();
    steps->onValidar = [](JobContext& job) {
        job.exibirMensagem("Peso inválido", 18);
        job.validouEtq = false;
    };
    runJob(etq, steps);
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    platform::setStandardMessageHandler({});
    platform::resetInteractive();
    EXPECT_TRUE(onMain);
    // The step passes just a text and a size. The final 1 is the sound flag, which is on when the
    // step does not say otherwise.
    EXPECT_EQ(shown, QStringList({"Peso inválido|18|1"}));
}
