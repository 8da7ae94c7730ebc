/*
 * Draws one order item's progress as a filled bar with its figures written over it. definir stores
 * a copy of the figures and asks for a repaint; the text, the tooltip and the painting all work
 * from that copy, so they agree with each other.
 */
#include "station/BarraProgressoItem.h"

#include <QPainter>
#include <algorithm>

#include "platform/PictureMask.h"

namespace station {

BarraProgressoItem::BarraProgressoItem(QWidget* parent) : QWidget(parent) { setMinimumSize(180, 20); }

void BarraProgressoItem::definir(const ProgressoItem& p) {
    progresso_ = p;
    // Format 'f' with no decimals writes the id in full: 1234567 gives progressoItem1234567, where
    // the default format would turn to an exponent.
    setObjectName(QStringLiteral("progressoItem%1").arg(p.idItem, 0, 'f', 0));
    setToolTip(texto() + (p.comTolerancia > p.planejada
                              ? QStringLiteral(" (tolerância até %1)")
                                    .arg(platform::formatFloat(p.emCaixas ? QStringLiteral("#,##0")
                                                                          : QStringLiteral("#,##0.000"),
                                                               p.comTolerancia))
                              : QString()));
    update();
}

QString BarraProgressoItem::texto() const {
    const QString mascara = progresso_.emCaixas ? QStringLiteral("#,##0") : QStringLiteral("#,##0.000");
    // The five values go in through one arg call, so a percent sign inside an order or product
    // code is not taken for a placeholder.
    return QStringLiteral("OP %1 · %2: %3 / %4 %5")
        .arg(progresso_.ordem, progresso_.produto, platform::formatFloat(mascara, progresso_.produzida),
             platform::formatFloat(mascara, progresso_.planejada),
             progresso_.emCaixas ? QStringLiteral("cx") : QStringLiteral("kg"));
}

void BarraProgressoItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(r, palette().base());
    // The bar ends at the plan with its tolerance; the plan itself is a mark inside it.
    const double fim = std::max({progresso_.comTolerancia, progresso_.planejada, 1e-9});
    // The 1e-9 floor keeps this division valid when plan and tolerance are both zero. With plan
    // 1000 and tolerance 1100, 550 produced fills half the bar, and 1200 stays at full width.
    const double feito = std::clamp(progresso_.produzida / fim, 0.0, 1.0);
    const bool passou = progresso_.produzida >= progresso_.planejada && progresso_.planejada > 0;
    p.fillRect(QRectF(r.left(), r.top(), r.width() * feito, r.height()),
               passou ? QColor(30, 154, 60) : QColor(90, 150, 220));
    const double plano = r.left() + r.width() * std::clamp(progresso_.planejada / fim, 0.0, 1.0);
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.drawLine(QPointF(plano, r.top()), QPointF(plano, r.bottom()));
    p.setPen(palette().text().color());
    p.drawRect(r);
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, texto());
}

}  // namespace station
