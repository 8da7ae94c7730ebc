#pragma once
// The template labels the jobs sent to their printers, announced to whoever shows them (the
// station window's last-label panel). A listener is called on the job's thread, right after the
// label went out; it must hand the text over and return at once.
#include <QString>
#include <functional>

namespace labels {

// The label's printer text and the resolution it was filled for, in dots per millimetre.
using AoImprimirEtiqueta = std::function<void(const QString& texto, int pontosPorMm)>;

// Registers a listener; the number it returns takes it off again.
int OuvirEtiquetasImpressas(AoImprimirEtiqueta ouvinte);
// After it returns, the listener is not running and is never called again.
void PararDeOuvirEtiquetas(int numero);

// Whether anyone listens: what only a listener needs is not worked out for no one.
bool HaOuvintesDeEtiquetas();

// Dots per millimetre of a station's resolution code; anything else is 203 dpi.
int PontosPorMm(const QString& resolucao);

// Tells every listener that texto went out, filled for the station's resolution code ("1" 203,
// "2" 300, "3" 600 dpi).
void AnunciarEtiquetaImpressa(const QString& texto, const QString& resolucao);

}  // namespace labels
