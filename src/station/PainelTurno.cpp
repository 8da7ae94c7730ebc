#include "station/PainelTurno.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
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
    porCodigo_ = new QLabel(this);
    porCodigo_->setObjectName(QStringLiteral("lblErrosPorCodigo"));
    grafico_ = new GraficoPorMinuto(this);
    grafico_->setToolTip(QStringLiteral("Caixas por minuto nos últimos %1 minutos").arg(ResumoTurno::kMinutos));
    layout->addWidget(new QLabel(QStringLiteral("Caixas por minuto:"), this));
    layout->addWidget(grafico_);
    layout->addSpacing(12);
    layout->addWidget(boas_);
    layout->addSpacing(12);
    layout->addWidget(falhas_);
    layout->addWidget(porCodigo_, 1);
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
    BarraProgressoItem*& barra = barras_[p.idItem];
    if (!barra) {
        barra = new BarraProgressoItem(this);
        itens_->insertWidget(itens_->count() - 1, barra);
    }
    barra->definir(p);
}

void PainelTurno::zerar() {
    resumo_.zerar();
    for (auto& [id, barra] : barras_) delete barra;
    barras_.clear();
    mostrar();
}

void PainelTurno::mostrar() {
    boas_->setText(QStringLiteral("Boas: %1").arg(resumo_.boas()));
    falhas_->setText(QStringLiteral("Com erro: %1").arg(resumo_.falhas()));
    QStringList codigos;
    QStringList textos;
    for (const auto& [codigo, n] : resumo_.falhasPorCodigo()) {
        codigos << QStringLiteral("ERROR_%1: %2").arg(codigo, 4, 10, QLatin1Char('0')).arg(n);
        textos << ErroCaixa{codigo, {}}.texto();
    }
    porCodigo_->setText(codigos.join(QStringLiteral("   ")));
    porCodigo_->setToolTip(textos.join(QLatin1Char('\n')));
    grafico_->definir(resumo_.porMinuto(QDateTime::currentDateTime()));
}

}  // namespace station
