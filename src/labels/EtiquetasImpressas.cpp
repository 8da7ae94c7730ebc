/*
 * Holds one process-wide table of callbacks and passes each printed label's text to them in
 * registration order, on the announcing thread. Adding, removing, checking and announcing share
 * one non-recursive mutex, so a callback must not call any of those four functions.
 */
#include "labels/EtiquetasImpressas.h"

#include <map>
#include <mutex>

namespace labels {

namespace {

struct Ouvintes {
    std::mutex mutex;  // held while a listener runs, so that taking one off waits for it
    std::map<int, AoImprimirEtiqueta> lista;
    int proximo = 0;
};

Ouvintes& ouvintes() {
    static Ouvintes o;
    return o;
}

}  // namespace

int PontosPorMm(const QString& resolucao) {
    if (resolucao == QLatin1String("2")) return 12;
    if (resolucao == QLatin1String("3")) return 24;
    return 8;
}

int OuvirEtiquetasImpressas(AoImprimirEtiqueta ouvinte) {
    Ouvintes& o = ouvintes();
    std::lock_guard lock(o.mutex);
    // The first listener gets 1, and removal does not lower the counter, so a stale number does
    // not hit a later listener.
    o.lista.emplace(++o.proximo, std::move(ouvinte));
    return o.proximo;
}

void PararDeOuvirEtiquetas(int numero) {
    Ouvintes& o = ouvintes();
    std::lock_guard lock(o.mutex);
    o.lista.erase(numero);
}

bool HaOuvintesDeEtiquetas() {
    Ouvintes& o = ouvintes();
    std::lock_guard lock(o.mutex);
    return !o.lista.empty();
}

void AnunciarEtiquetaImpressa(const QString& texto, const QString& resolucao) {
    Ouvintes& o = ouvintes();
    std::lock_guard lock(o.mutex);
    if (o.lista.empty()) return;
    const int pontos = PontosPorMm(resolucao);
    for (const auto& [numero, ouvinte] : o.lista) ouvinte(texto, pontos);
}

}  // namespace labels
