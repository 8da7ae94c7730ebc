#include "labels/TGeraEtiquetaTesteira.h"

#include <QDebug>

#include "labels/JobScreen.h"
#include "labels/SecaoCriticaEtiqueta.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"

namespace labels {

const QString kSemNumeroCaixa = QStringLiteral(
    "Não foi possível gerar o número da caixa! Verifique o código de fábrica da linha de produção e a "
    "numeração de etiquetas da empresa.");

std::shared_ptr<TGeraEtiquetaTesteira> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq,
                                                                       bool etqInterna,
                                                                       std::shared_ptr<JobSteps> steps) {
    std::shared_ptr<TGeraEtiquetaTesteira> job(
        new TGeraEtiquetaTesteira(etq, etqInterna, steps ? std::move(steps) : plantSteps()));
    job->start();
    return job;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                                             std::shared_ptr<JobSteps> steps)
    : JobContext(etq), steps_(std::move(steps)) {
    if (etqInterna) {
        // One internal label that carries the count.
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    const QString nome = etiqueta.dataBaseName.trimmed();
    dataBaseNameThread = nome.isEmpty() ? QStringLiteral("data_base") : nome;
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() { terminateAndJoin(); }

bool TGeraEtiquetaTesteira::aguardarTermino(std::stop_token stop) const {
    std::unique_lock lock(doneMutex_);
    return done_.wait(lock, stop, [this] { return processoTerminado(); });
}

bool TGeraEtiquetaTesteira::aguardarTermino(std::chrono::milliseconds limite) const {
    std::unique_lock lock(doneMutex_);
    return done_.wait_for(lock, limite, [this] { return processoTerminado(); });
}

void TGeraEtiquetaTesteira::execute() {
    std::unique_lock<std::mutex> printLock;
    if (!etiqueta.usaSpoolImpressora) printLock = std::unique_lock(SecaoCriticaEtiqueta());
    try {
        PrepararProcesso();
        const int32_t total = etiqueta.qtdEtiquetas;  // taken once, before the first label
        for (int32_t i = 0; i < total && !terminated(); ++i) {
            if (!produzirEtiqueta()) break;
        }
    } catch (const platform::SilentAbort&) {
        qDebug() << "label job: ended after its message";
        etiqueta.retornoValidacaoTesteira = false;
    } catch (const std::exception& e) {
        // The operator has been told by the step; the job ends and the caller reads the outcome
        // from the database.
        qWarning() << "label job ended by an error:" << e.what();
        etiqueta.retornoValidacaoTesteira = false;
    } catch (...) {
        qWarning() << "label job ended by an unknown error";
        etiqueta.retornoValidacaoTesteira = false;
    }
    if (printLock.owns_lock()) printLock.unlock();
    terminar();
}

void TGeraEtiquetaTesteira::terminar() {
    {
        std::lock_guard lock(doneMutex_);
        FprocessoTerminado.store(true, std::memory_order_release);
    }
    done_.notify_all();
}

void TGeraEtiquetaTesteira::PrepararProcesso() {
    FprocessoTerminado.store(false, std::memory_order_release);
    etiqueta.iteracaoEtiquetas = 0;
    platform::synchronize([this] { screen::IniciarBarraStatus(etiqueta); });
    if (etiqueta.qtdEtiquetas <= 0) etiqueta.qtdEtiquetas = 1;
    platform::synchronize([this] { screen::IniciarBarraProgressao(etiqueta); });
}

bool TGeraEtiquetaTesteira::produzirEtiqueta() {
    ++etiqueta.iteracaoEtiquetas;
    // The first label keeps the number the caller supplied; every further label gets a new one.
    bool numerada = true;
    if (etiqueta.numeroCaixa.toUpper() != QStringLiteral("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1)) {
        etiqueta.numeroCaixa = steps_->GerarNumeroCaixa(*this);
        numerada = !etiqueta.numeroCaixa.trimmed().isEmpty();
    }

    validouEtq = true;
    etiqueta.retornoValidacaoTesteira = true;
    if (!numerada) {
        // A box without a number cannot be found again: it is neither recorded nor printed.
        exibirMensagem(kSemNumeroCaixa, 20);
        validouEtq = false;
    }
    if (validouEtq && etiqueta.validaTesteira) steps_->ValidarEtiqueta(*this);
    if (etiqueta.etiquetaRetornoMateriaPrima) {
        etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
        etiqueta.qtdeEtiquetaRetorno -= 1;
        // A return label that fails ends the job; other labels only skip themselves.
        if (!validouEtq) return false;
    }
    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        steps_->GerarLoteEntrada(*this);
    }
    if (etiqueta.atualizaLoteAbate == 1) steps_->AtualizarLoteAbate(*this);
    if (validouEtq && etiqueta.atualizaPrateleira) steps_->AtualizarPrateleira(*this);
    if (validouEtq && etiqueta.imprimeTesteira) imprimir();
    etiqueta.retornoValidacaoTesteira = validouEtq;
    atualizarTela();
    confirmarPesagem();
    return true;
}

void TGeraEtiquetaTesteira::imprimir() {
    if (etiqueta.seta2ViaImpressa) steps_->MarcarSegundaVia(*this);
    bool impresso = steps_->ImprimirLayout(*this, false);
    if (impresso) impresso = steps_->ImprimirLayout(*this, true);
    if (!impresso && etiqueta.seta2ViaImpressa) steps_->DesmarcarSegundaVia(*this);
}

void TGeraEtiquetaTesteira::atualizarTela() {
    // Separate hand-overs, in this order, so the screen catches up step by step.
    platform::synchronize([this] { screen::AvancarBarraProgressao(etiqueta); });
    platform::synchronize([this] { screen::AtualizarBarraStatus(etiqueta); });
    platform::synchronize([this] { screen::AtualizarRastreabilidade(etiqueta); });
    platform::synchronize([this] { screen::AtualizarResumo(etiqueta); });
    platform::synchronize([this] { screen::AtualizarPallet(*this); });
    platform::synchronize([this] { screen::AtualizarSaldoProducao(etiqueta); });
}

void TGeraEtiquetaTesteira::confirmarPesagem() {
    if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira)) {
        // The pause only keeps the caller's panel in sight: without one it would just hold the line.
        if (etiqueta.pnlConfirmaPesagem.isNull()) return;
        platform::synchronize([this] { screen::MostrarConfirmacaoPesagem(etiqueta); });
        waitFor(steps_->tempoConfirmacao());
        platform::synchronize([this] { screen::OcultarConfirmacaoPesagem(etiqueta); });
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
}

}  // namespace labels
