/*
 * Draws a series of counts as vertical bars scaled to the largest one; definir stores the series
 * and requests the repaint, skipping both when nothing changed.
 */
#include "station/GraficoPorMinuto.h"

#include <QPainter>
#include <algorithm>

namespace station {

GraficoPorMinuto::GraficoPorMinuto(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("graficoPorMinuto"));
    setMinimumSize(100, 24);
}

void GraficoPorMinuto::definir(std::vector<int> contagem) {
    if (contagem == contagem_) return;
    contagem_ = std::move(contagem);
    update();
}

void GraficoPorMinuto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (contagem_.empty()) return;
    // The floor of 1 keeps a series of zeros from dividing by zero.
    const int maximo = std::max(1, *std::max_element(contagem_.begin(), contagem_.end()));
    const double largura = static_cast<double>(width()) / static_cast<double>(contagem_.size());
    for (size_t i = 0; i < contagem_.size(); ++i) {
        // In a widget 28 high, a count of 5 under a maximum of 10 gives 5 * 26 / 10 = 13 pixels.
        const int altura = contagem_[i] * (height() - 2) / maximo;
        p.fillRect(QRectF(static_cast<double>(i) * largura + 1, height() - 1 - altura, largura - 2, altura),
                   QColor(40, 110, 200));
    }
}

}  // namespace station
