#pragma once
// One order item's progress: the produced part of the plan filled in, a mark where the plan ends
// and the bar's end at the plan with its tolerance, and the figures as text.
#include <QWidget>

#include "station/ProgressoItem.h"

namespace station {

class BarraProgressoItem : public QWidget {
    Q_OBJECT
public:
    explicit BarraProgressoItem(QWidget* parent = nullptr);

    void definir(const ProgressoItem& p);
    const ProgressoItem& progresso() const { return progresso_; }
    // "OP 1 · 10101: 1.234,500 / 5.000,000 kg" (boxes without decimals).
    QString texto() const;
    QSize sizeHint() const override { return {260, 22}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    ProgressoItem progresso_;
};

}  // namespace station
