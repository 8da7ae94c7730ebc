#include "labels/JobScreen.h"

#include <QDebug>

#include "sql/Error.h"

namespace labels::screen {

namespace {

// The grids' refreshes must not stop a label: a failure only leaves the grid as it was.
void reabrir(sql::Query* query, const char* what) {
    if (!query) return;
    try {
        query->close();
        query->open();
    } catch (const std::exception& e) {
        qDebug() << "label job:" << what << "not refreshed:" << e.what();
    }
}

}  // namespace

void IniciarBarraStatus(const TEtiqueta& etq) {
    if (!etq.BarraStatus) return;
    etq.BarraStatus->clearMessage();
    etq.BarraStatus->showMessage(QStringLiteral("Etiquetas : 1 de ") + QString::number(etq.qtdEtiquetas));
}

void IniciarBarraProgressao(const TEtiqueta& etq) {
    if (!etq.BarraProgressao) return;
    etq.BarraProgressao->setMaximum(etq.qtdEtiquetas);
    etq.BarraProgressao->setValue(0);
}

void AvancarBarraProgressao(const TEtiqueta& etq) {
    if (!etq.BarraProgressao) return;
    etq.BarraProgressao->setValue(etq.BarraProgressao->value() + 1);
}

void AtualizarBarraStatus(const TEtiqueta& etq) {
    if (!etq.BarraStatus) return;
    etq.BarraStatus->showMessage(QStringLiteral("Etiquetas Impressas: ") +
                                 QString::number(etq.iteracaoEtiquetas) + QStringLiteral(" de ") +
                                 QString::number(etq.qtdEtiquetas));
}

void AtualizarRastreabilidade(const TEtiqueta& etq) { reabrir(etq.Q_Rastreabilidade, "traceability"); }

void AtualizarResumo(const TEtiqueta& etq) { reabrir(etq.Q_Resumo, "summary"); }

void AtualizarPallet(JobContext& job) {
    sql::Query* query = job.etiqueta.Q_BuscaPallet;
    if (!query) return;
    try {
        query->close();
        query->open();
    } catch (const std::exception& e) {
        qDebug() << "label job: pallet query failed:" << e.what();
        job.exibirMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
    }
}

void AtualizarSaldoProducao(const TEtiqueta& etq) {
    sql::Query* query = etq.Q_SaldoProducao;
    if (!query) return;
    try {
        const QString produto =
            query->isOpen() ? query->field(QStringLiteral("CODIGO_PRODUTO")).asString() : QString();
        query->close();
        query->open();
        if (!produto.isEmpty()) query->locate(QStringLiteral("CODIGO_PRODUTO"), sql::Value(produto));
        if (query->recordCount() == 0) query->close();
    } catch (const std::exception& e) {
        qDebug() << "label job: production balance not refreshed:" << e.what();
    }
}

void MostrarConfirmacaoPesagem(const TEtiqueta& etq) {
    if (!etq.pnlConfirmaPesagem) return;
    etq.pnlConfirmaPesagem->setVisible(true);
    etq.pnlConfirmaPesagem->repaint();
}

void OcultarConfirmacaoPesagem(const TEtiqueta& etq) {
    if (etq.pnlConfirmaPesagem) etq.pnlConfirmaPesagem->setVisible(false);
}

}  // namespace labels::screen
