#include "sql/EsperaBanco.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <thread>

#include "sql/Error.h"

namespace sql {

namespace {

thread_local AvisoEspera avisoDaThread;

// Between two tries the session is left free this long, so a thread queued on it gets its turn.
constexpr auto kPausaEntreTentativas = std::chrono::milliseconds(20);
constexpr int kFatiaMs = 250;
constexpr int kLimitePadraoMs = 120000;

void avisar(bool aguardando) {
    if (avisoDaThread) avisoDaThread(aguardando);
}

}  // namespace

int limiteEsperaMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ESTEIRA_BUSY_TIMEOUT_MS", &ok);
    return ok && ms >= 0 ? ms : kLimitePadraoMs;
}

int fatiaEsperaMs() { return std::min(kFatiaMs, limiteEsperaMs()); }

void definirAvisoEspera(AvisoEspera aviso) { avisoDaThread = std::move(aviso); }

void tentarComEspera(std::unique_lock<std::recursive_mutex>& lock, const std::function<void()>& tentativa) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteEsperaMs());
    bool aguardando = false;
    for (;;) {
        if (!lock.owns_lock()) lock.lock();
        try {
            tentativa();
            if (aguardando) avisar(false);
            return;
        } catch (const BusyError&) {
            // Given up: the caller decides what a database that does not answer means.
            if (std::chrono::steady_clock::now() >= fim) throw;
        } catch (...) {
            if (aguardando) avisar(false);
            throw;
        }
        if (!aguardando) {
            aguardando = true;
            avisar(true);
        }
        lock.unlock();
        std::this_thread::sleep_for(kPausaEntreTentativas);
    }
}

}  // namespace sql
