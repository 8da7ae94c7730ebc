/*
 * Gives the printer routes a deadline-bound wait and a shared memory of printers that recently
 * failed to answer. That memory is one map for the whole process, touched only under its mutex,
 * and each entry holds the time at which it stops counting.
 */
#include "labels/EsperaImpressora.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "labels/EstadoImpressora.h"

namespace labels {

namespace {

constexpr int kSemRespostaRecenteMs = 5000;

std::mutex& mutexSemResposta() {
    static std::mutex m;
    return m;
}
std::map<QString, QDeadlineTimer>& semResposta() {
    static std::map<QString, QDeadlineTimer> m;
    return m;
}

}  // namespace

short esperarPorta(int fd, short eventos, const QDeadlineTimer& ate) {
    for (;;) {
        pollfd p{fd, eventos, 0};
        // poll() takes a negative timeout as an endless wait, so the value is kept at 0 or above.
        const int ms = static_cast<int>(std::max<qint64>(0, ate.remainingTime()));
        const int n = ::poll(&p, 1, ms);
        if (n > 0) return p.revents;
        if (n == 0) return 0;
        // A signal only interrupts the wait. The next round recomputes the time left from the same
        // deadline, so signals do not prolong it.
        if (errno != EINTR) return POLLERR;
    }
}

QString textoErrno(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

void marcarSemResposta(const QString& impressora) {
    std::lock_guard lock(mutexSemResposta());
    semResposta()[impressora] = QDeadlineTimer(kSemRespostaRecenteMs);
}

void limparSemResposta(const QString& impressora) {
    std::lock_guard lock(mutexSemResposta());
    semResposta().erase(impressora);
}

bool semRespostaRecente(const QString& impressora) {
    std::lock_guard lock(mutexSemResposta());
    const auto it = semResposta().find(impressora);
    // An expired entry counts as no entry, though it stays in the map until it is cleared or
    // marked again.
    return it != semResposta().end() && !it->second.hasExpired();
}

// Callers must tell no value (keep reading) from an empty string (the printer prints).
std::optional<QString> veredictoStatus(const QByteArray& resposta) {
    EstadoImpressora estado;
    switch (lerStatus(resposta, estado)) {
        case LeituraStatus::Incompleta: return std::nullopt;
        case LeituraStatus::Danificada: return kRespostaStatusInvalida;
        case LeituraStatus::Completa: return motivoDoEstado(estado);
    }
    return kRespostaStatusInvalida;
}

}  // namespace labels
