/*
 * Passes one frame to the decoder after an optional wait and hands back the weight as a number and
 * as text; standard exceptions end here as an operator message.
 */
#include "LeituraGenerica.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "TBalanca.h"
#include "platform/MessageService.h"
#include "platform/PictureMask.h"

namespace devices {

namespace {

// Sleeps, but a thread that is asked to end does not sit out the wait.
void esperar(int ms, std::stop_token parar) {
    if (ms <= 0) return;
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    // The predicate is never true, so a spurious wake-up does not end the wait; only the time
    // limit or a stop request does.
    cv.wait_for(lock, parar, std::chrono::milliseconds(ms), [] { return false; });
}

}  // namespace

QString LeituraGenerica(const QString& vString, bool pesagemAtiva, int TempoEspera,
                        TBalanca* objBalanca, double& Peso_Gravar, std::stop_token parar) {
    if (!pesagemAtiva) return {};
    try {
        // Zeroed before anything can throw, so a failure does not leave an earlier weight behind.
        Peso_Gravar = 0;
        esperar(TempoEspera, parar);
        if (!objBalanca) throw std::runtime_error("balança não configurada");
        objBalanca->processarString(vString);
        Peso_Gravar = objBalanca->Peso();
        return platform::formatGeneral(objBalanca->Peso());
    } catch (const std::exception& e) {
        platform::showError(kErroPesagemGenerica + QString::fromUtf8(e.what()));
        return {};
    }
}

}  // namespace devices
