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
        const devices::MontadorLinhas::Mensagem resto = montador_.esvaziar();
        if (!resto.vazia()) reter(resto);
        entregar();
    });
}

// A message too long to be a reading still goes on, cut, so that its box fails where the
// operator sees it.
void EntradaControlador::reter(const devices::MontadorLinhas::Mensagem& m) {
    avisada_ = false;
    if (m.longaDemais() && log_)
        log_(QStringLiteral("Mensagem longa demais do controlador (%1 caracteres): ").arg(m.tamanho) +
             m.texto.left(kTrechoNoLog));
    retidas_.push_back(m.texto);
}

void EntradaControlador::receber(const QString& texto) {
    if (encerrada_ || texto.isEmpty()) return;
    if (texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'))) fimDeLinhaVisto_ = true;
    for (const devices::MontadorLinhas::Mensagem& m : montador_.receber(texto)) reter(m);
    // A flood without an end is never a message: it is said once, not kept.
    if (montador_.excedendo() && !avisada_) {
        avisada_ = true;
        if (log_)
            log_(QStringLiteral("Mensagem do controlador com mais de %1 caracteres sem fim: o excedente é descartado")
                     .arg(montador_.limite()));
    }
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
    receber(restante);
    encerrada_ = true;
    silencio_.stop();
    const devices::MontadorLinhas::Mensagem fragmento = montador_.esvaziar();
    if (!fragmento.vazia() && log_) {
        QString linha = QStringLiteral("Mensagem incompleta descartada: ") + fragmento.texto.left(kTrechoNoLog);
        if (fragmento.tamanho > kTrechoNoLog) linha += QStringLiteral(" (%1 caracteres)").arg(fragmento.tamanho);
        log_(linha);
    }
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
