#include "station/ResumoTurno.h"

namespace station {

namespace {

// Whole minutes since the epoch: the bucket of a moment.
qint64 minuto(const QDateTime& t) { return t.toSecsSinceEpoch() / 60; }

}  // namespace

void ResumoTurno::registrar(int codigo, const QDateTime& quando) {
    if (codigo == 0) {
        ++boas_;
    } else {
        ++falhas_;
        ++porCodigo_[codigo];
    }
    recentes_.push_back(quando);
    // Only the last minutes are kept: a shift of boxes does not pile up here.
    while (!recentes_.empty() && minuto(recentes_.front()) <= minuto(quando) - kMinutos) recentes_.pop_front();
}

void ResumoTurno::zerar() { *this = ResumoTurno(); }

std::vector<int> ResumoTurno::porMinuto(const QDateTime& agora) const {
    std::vector<int> contagem(kMinutos, 0);
    const qint64 atual = minuto(agora);
    for (const QDateTime& t : recentes_) {
        const qint64 atras = atual - minuto(t);
        if (atras >= 0 && atras < kMinutos) ++contagem[static_cast<size_t>(kMinutos - 1 - atras)];
    }
    return contagem;
}

}  // namespace station
