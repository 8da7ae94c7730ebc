/*
 * Shows the shift's running totals: good and failed boxes, a chart per minute, a filter button per
 * error code and a progress bar per order item. Finished boxes are counted in resumo_, and
 * mostrar() redraws everything but the bars from it, so it must follow each change to the counts
 * or the filter. The bars are fed separately by progresso() and are removed only by zerar().
 */
#include "station/PainelTurno.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "station/BarraProgressoItem.h"
#include "station/ErroCaixa.h"
#include "station/GraficoPorMinuto.h"

namespace station {

PainelTurno::PainelTurno(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnTurno"));
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(4, 2, 4, 2);
    auto* layout = new QHBoxLayout;
    coluna->addLayout(layout);
    itens_ = new QHBoxLayout;
    itens_->addStretch();
    coluna->addLayout(itens_);
    boas_ = new QLabel(this);
    boas_->setObjectName(QStringLiteral("lblCaixasBoas"));
    falhas_ = new QLabel(this);
    falhas_->setObjectName(QStringLiteral("lblCaixasComErro"));
    porCodigo_ = new QHBoxLayout;
    grafico_ = new GraficoPorMinuto(this);
    grafico_->setToolTip(QStringLiteral("Caixas por minuto nos últimos %1 minutos").arg(ResumoTurno::kMinutos));
    layout->addWidget(new QLabel(QStringLiteral("Caixas por minuto:"), this));
    layout->addWidget(grafico_);
    layout->addSpacing(12);
    layout->addWidget(boas_);
    layout->addSpacing(12);
    layout->addWidget(falhas_);
    layout->addLayout(porCodigo_);
    layout->addStretch(1);
    // Redraws once a minute so the chart moves on even when no box is finished.
    minuto_.setInterval(60 * 1000);
    connect(&minuto_, &QTimer::timeout, this, &PainelTurno::mostrar);
    minuto_.start();
    mostrar();
}

void PainelTurno::caixaConcluida(int codigo) {
    resumo_.registrar(codigo, QDateTime::currentDateTime());
    mostrar();
}

void PainelTurno::progresso(const ProgressoItem& p) {
    // The reference is to the map's own entry, null for an item not seen before, so the bar
    // created below is stored by the assignment.
    BarraProgressoItem*& barra = barras_[p.idItem];
    if (!barra) {
        barra = new BarraProgressoItem(this);
        // The stretch stays last: with it alone the count is 1 and the first bar goes in at 0.
        itens_->insertWidget(itens_->count() - 1, barra);
    }
    barra->definir(p);
}

void PainelTurno::zerar() {
    resumo_.zerar();
    // Deleting a widget also takes it out of its layout; the maps are cleared so that no dead
    // pointer is reused.
    for (auto& [codigo, botao] : botoes_) delete botao;
    botoes_.clear();
    // The button that could release the filter is gone, so the filter is dropped too; 0 means
    // none.
    if (filtro_ != 0) {
        filtro_ = 0;
        emit filtrar(0);
    }
    for (auto& [id, barra] : barras_) delete barra;
    barras_.clear();
    mostrar();
}

void PainelTurno::mostrar() {
    boas_->setText(QStringLiteral("Boas: %1").arg(resumo_.boas()));
    falhas_->setText(QStringLiteral("Com erro: %1").arg(resumo_.falhas()));
    // One button per code, in code order; the one that filters the grid stays pressed.
    int posicao = 0;
    for (const auto& [codigo, n] : resumo_.falhasPorCodigo()) {
        const QString nome = QStringLiteral("ERROR_%1").arg(codigo, 4, 10, QLatin1Char('0'));
        QPushButton*& botao = botoes_[codigo];
        if (!botao) {
            botao = new QPushButton(this);
            botao->setObjectName(QStringLiteral("filtro") + nome);
            botao->setToolTip(ErroCaixa{codigo, {}}.texto());
            botao->setCheckable(true);
            botao->setFlat(true);
            // Only a user's click emits clicked, so the setChecked() below does not filter again.
            // Clicking the pressed button clears the filter.
            connect(botao, &QPushButton::clicked, this, [this, codigo](bool marcado) {
                filtro_ = marcado ? codigo : 0;
                mostrar();
                emit filtrar(filtro_);
            });
            // With buttons for 5 and 16, a first failure of code 6 is inserted at position 1,
            // between them.
            porCodigo_->insertWidget(posicao, botao);
        }
        botao->setText(QStringLiteral("%1: %2").arg(nome).arg(n));
        botao->setChecked(codigo == filtro_);
        ++posicao;
    }
    grafico_->definir(resumo_.porMinuto(QDateTime::currentDateTime()));
}

}  // namespace station
