#pragma once
// A reader thread built as the window builds it, on the demo plant, with the station's devices
// real: its own temporary and serial-port folders, the label at a port file, the window's queue
// served by the test's event loop (a call that arrives after the test's window is dropped), and
// the journal's messages to check. The thread is started by iniciar() once the test's peers are up.
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/MainThread.h"
#include "station/TThreadLeitura.h"
#include "support/AmbienteSerial.h"
#include "support/EstacaoFixture.h"
#include "support/TempDir.h"

class EstacaoEmExecucao : public EstacaoFixture {
protected:
    void SetUp() override {
        ambiente_.emplace(pasta);
        EstacaoFixture::SetUp();
        janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", porta);
        janela.naJanela = [vivo = std::weak_ptr<int>(vivo_)](std::function<void()> fn) {
            platform::queue([vivo, fn = std::move(fn)] {
                if (vivo.lock()) fn();
            });
        };
    }
    void TearDown() override {
        if (thread) {
            thread->DesconectarThread();
            thread->terminate();
            // The box in hand may still need the window's thread (its label).
            esperar([&] { return terminado(); });
            thread->join();
        }
        thread.reset();
        ambiente_.reset();
    }

    void iniciar() {
        thread = std::make_unique<station::TThreadLeitura>(janela, &dono);
        auto fim = std::make_shared<std::promise<void>>();
        terminou = fim->get_future();
        thread->setOnFinished([fim] { fim->set_value(); });
        thread->start();
    }
    bool terminado() const {
        return terminou.valid() && terminou.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Serves the devices, the sockets and the window's queue until pronto() holds; false when it
    // did not within the bound.
    static bool esperar(const std::function<bool()>& pronto, int ms = 10000) {
        QEventLoop laco;
        QTimer verificar;
        QObject::connect(&verificar, &QTimer::timeout, &laco, [&] {
            if (pronto()) laco.quit();
        });
        verificar.start(5);
        QTimer::singleShot(ms, &laco, &QEventLoop::quit);
        laco.exec();
        return pronto();
    }
    int linhasDiario() { return plant.count("select count(*) from korva_pcp.producao_automatica"); }
    bool esperarLinhas(int n) {
        return esperar([&] { return linhasDiario() >= n; });
    }

    TempDir pasta;
    QString porta = pasta.path("etiqueta.prn");
    QObject dono;  // the window: its devices go before the test's peers do
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);
    std::unique_ptr<station::TThreadLeitura> thread;
    std::future<void> terminou;

private:
    std::optional<AmbienteSerial> ambiente_;
};
