/*
 * Moves one connection's text through the line assembler into retidas_ and from there, in order,
 * into the shared queue. Every path ends in entregar, which also pauses or resumes reading and,
 * after the connection ends, deletes the object once nothing is left waiting.
 */
#include "station/EntradaControlador.h"

#include <QPointer>

#include "platform/MainThread.h"
#include "station/ContextoEstacao.h"

namespace station {

EntradaControlador::EntradaControlador(std::uint64_t conexao, std::shared_ptr<FilaControlador> fila, Registro log,
                                       Pausa pausar, QObject* pai)
    : QObject(pai), conexao_(conexao), fila_(std::move(fila)), log_(std::move(log)), pausar_(std::move(pausar)) {
    silencio_.setSingleShot(true);
    silencio_.setInterval(kSilencioMs);
    connect(&silencio_, &QTimer::timeout, this, [this] {
        const QString resto = montador_.esvaziar();
        if (!resto.isEmpty()) retidas_.push_back(resto);
        entregar();
    });
}

// One CR or LF, even in the middle of the text, switches the silence timer off for the rest of the
// connection.
void EntradaControlador::receber(const QString& texto) {
    if (encerrada_ || texto.isEmpty()) return;
    if (texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'))) fimDeLinhaVisto_ = true;
    for (const QString& mensagem : montador_.receber(texto)) retidas_.push_back(mensagem);
    // A peer that ends its lines may pause inside one: only its line end ends it.
    if (fimDeLinhaVisto_)
        silencio_.stop();
    else
        silencio_.start();
    entregar();
}

void EntradaControlador::retomar() { entregar(); }

void EntradaControlador::encerrar(const QString& restante) {
    if (encerrada_) return;
    // Must run before encerrada_ is set, since receber ignores text from then on.
    receber(restante);
    encerrada_ = true;
    silencio_.stop();
    const QString fragmento = montador_.esvaziar();
    if (!fragmento.isEmpty() && log_) log_(QStringLiteral("Mensagem incompleta descartada: ") + fragmento);
    entregar();
}

void EntradaControlador::entregar() {
    while (!retidas_.empty() && fila_->colocar({retidas_.front(), conexao_})) retidas_.pop_front();
    if (encerrada_) {
        if (retidas_.empty()) deleteLater();
        return;
    }
    const bool cheia = !retidas_.empty();
    // pausar_ is called only when the state changes, not for every message.
    if (cheia == pausada_) return;
    pausada_ = cheia;
    // Last: reading again may hand more text to receber at once.
    if (pausar_) pausar_(cheia);
}

void RetomarEntradas(const ContextoEstacao& janela, QObject* entradas) {
    // The call may run after entradas is destroyed; QPointer then reads as null and nothing is
    // resumed.
    auto retomar = [entradas = QPointer<QObject>(entradas)] {
        if (!entradas) return;
        for (auto* e : entradas->findChildren<EntradaControlador*>(QString(), Qt::FindDirectChildrenOnly)) e->retomar();
    };
    if (janela.naJanela)
        janela.naJanela(retomar);
    else
        platform::queue(retomar);
}

}  // namespace station
