#pragma once
// A report of a few numbered letter pages that counts how often it was prepared.
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>

#include "dialogs/Report.h"

class FakeReport : public dialogs::TReport {
public:
    explicit FakeReport(int pages) : pages_(pages) {}
    QPageLayout pageLayout() const override {
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    }
    void prepare() override { ++prepared; }
    int pageCount() const override { return pages_; }
    void paintPage(QPainter& painter, int page) const override {
        painter.drawText(QRectF(0, 0, 612, 792), Qt::AlignCenter, QString("Página fictícia %1").arg(page));
    }
    int prepared = 0;

private:
    int pages_;
};
