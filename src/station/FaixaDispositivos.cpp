/*
 * Draws one coloured text label per device from the states handed to it. Starting a line empties
 * the strip and passes each listed device through informar, which creates the label on first
 * sight, updates its record in luzes_ and has pintar rewrite text and tooltip.
 */
#include "station/FaixaDispositivos.h"

#include <QHBoxLayout>
#include <QLabel>

namespace station {

namespace {

const char* corDoEstado(EstadoDispositivo e) {
    switch (e) {
        case EstadoDispositivo::Conectado: return "#1e9a3c";
        case EstadoDispositivo::Reconectando: return "#e08a00";
        case EstadoDispositivo::Falhou: return "#d01c1c";
        case EstadoDispositivo::Aguardando: break;
    }
    return "#8a8a8a";
}

}  // namespace

FaixaDispositivos::FaixaDispositivos(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnDispositivos"));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(4, 0, 4, 0);
    layout_->addStretch();
}

void FaixaDispositivos::iniciar(const std::vector<Dispositivo>& dispositivos) {
    // The map holds plain pointers, so the labels go before it is cleared; deleting one also takes
    // it out of the layout.
    for (auto& [d, l] : luzes_) delete l.rotulo;
    luzes_.clear();
    for (const Dispositivo d : dispositivos) informar(d, EstadoDispositivo::Aguardando);
}

void FaixaDispositivos::informar(Dispositivo d, EstadoDispositivo e, const QString& detalhe) {
    Luz& l = luzes_[d];
    if (!l.rotulo) {
        l.rotulo = new QLabel(this);
        l.rotulo->setObjectName(QStringLiteral("luz") + nomeDispositivo(d));
        // The stretch stays last: with two lights count() is 3, so the third goes in at index 2.
        layout_->insertWidget(layout_->count() - 1, l.rotulo);
    }
    l.estado = e;
    l.quando = QDateTime::currentDateTime();
    // An error outlives the reconnection, so the tooltip still shows it under a green light.
    if (!detalhe.isEmpty() && e != EstadoDispositivo::Conectado) l.ultimoErro = detalhe;
    l.observacao = e == EstadoDispositivo::Conectado ? detalhe : QString();
    pintar(d, l);
}

const FaixaDispositivos::Luz* FaixaDispositivos::luz(Dispositivo d) const {
    const auto it = luzes_.find(d);
    return it == luzes_.end() ? nullptr : &it->second;
}

void FaixaDispositivos::pintar(Dispositivo d, const Luz& l) {
    const QString estado =
        nomeEstado(l.estado) + (l.observacao.isEmpty() ? QString() : QStringLiteral(" (") + l.observacao + u')');
    // A single arg call fills all markers in one pass, so a "%1" inside a detail stays as text.
    l.rotulo->setText(QStringLiteral("<span style=\"color:%1\">&#9679;</span> %2: %3 %4")
                          .arg(QLatin1String(corDoEstado(l.estado)), nomeDispositivo(d).toHtmlEscaped(),
                               estado.toHtmlEscaped(), l.quando.toString(QStringLiteral("HH:mm:ss"))));
    l.rotulo->setToolTip(l.ultimoErro.isEmpty() ? QStringLiteral("Sem erros")
                                                : QStringLiteral("Último erro: ") + l.ultimoErro);
}

}  // namespace station
