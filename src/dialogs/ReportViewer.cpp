#include "dialogs/ReportViewer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/Report.h"
#include "platform/MessageService.h"

namespace dialogs {

namespace {
constexpr int kGap = 10;  // grey border around the page, in pixels
}

class ReportViewer::Page : public QWidget {
public:
    explicit Page(ReportViewer* viewer) : QWidget(viewer), viewer_(viewer) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!viewer_->rendered_ || !viewer_->report_ || viewer_->page_ < 1) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scale = viewer_->pixelsPerPoint();
        painter.scale(scale, scale);
        viewer_->report_->paintPage(painter, viewer_->page_);
    }

private:
    ReportViewer* viewer_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), pageWidget_(new Page(this)) {
    setObjectName("ppViewer1");
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidgetResizable(false);
    setWidget(pageWidget_);
    pageWidget_->hide();
    printerSetup_ = [this](QPrinter& printer) {
        if (!platform::isInteractive()) return true;
        QPrintDialog dialog(&printer, window());
        return dialog.exec() == QDialog::Accepted;
    };
}

void ReportViewer::setReport(TReport* report) {
    report_ = report;
    rendered_ = false;
    page_ = 0;
    pageWidget_->hide();
    setStatus({});
}

void ReportViewer::render() {
    if (!report_) return;
    rendered_ = false;
    report_->prepare();
    rendered_ = true;
    page_ = 0;
    pageWidget_->show();
    relayout();
    gotoPage(1);
}

int ReportViewer::pageCount() const { return rendered_ && report_ ? report_->pageCount() : 0; }

void ReportViewer::firstPage() { gotoPage(1); }
void ReportViewer::priorPage() { gotoPage(page_ - 1); }
void ReportViewer::nextPage() { gotoPage(page_ + 1); }
void ReportViewer::lastPage() { gotoPage(pageCount()); }

void ReportViewer::gotoPage(int page) {
    const int count = pageCount();
    if (count < 1) return;
    page = std::clamp(page, 1, count);
    if (page == page_) return;
    page_ = page;
    verticalScrollBar()->setValue(0);
    pageWidget_->update();
    emit pageChanged(page_);
    setStatus(QString("Página %1 de %2").arg(page_).arg(count));
}

void ReportViewer::setZoomSetting(ZoomSetting setting) {
    zoom_ = setting;
    relayout();
}

void ReportViewer::setZoomPercentage(int percentage) {
    percentage_ = std::max(1, percentage);
    zoom_ = zsPercentage;
    relayout();
}

double ReportViewer::pixelsPerPoint() const {
    if (!report_) return 1.0;
    const QSizeF paper = report_->pageLayout().fullRect(QPageLayout::Point).size();
    if (paper.isEmpty()) return 1.0;
    const QSize room = maximumViewportSize();
    // The width a page may take leaves room for the vertical scroll bar, so that the bar
    // appearing never changes the scale.
    const double width = room.width() - verticalScrollBar()->sizeHint().width() - 2 * kGap;
    switch (zoom_) {
    case zsPageWidth:
        return std::max(0.05, width / paper.width());
    case zsWholePage:
        return std::max(0.05, std::min((room.width() - 2.0 * kGap) / paper.width(),
                                       (room.height() - 2.0 * kGap) / paper.height()));
    case zsPercentage:
        break;
    }
    return percentage_ / 100.0 * logicalDpiX() / 72.0;
}

void ReportViewer::relayout() {
    if (!report_ || !rendered_) return;
    const QSizeF paper = report_->pageLayout().fullRect(QPageLayout::Point).size();
    const double scale = pixelsPerPoint();
    pageWidget_->setFixedSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
    pageWidget_->update();
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (zoom_ != zsPercentage) relayout();
}

void ReportViewer::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit statusChanged(status_);
}

void ReportViewer::print() {
    if (!report_) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report_->pageLayout());
    if (!printerSetup_(printer)) return;
    report_->print(printer);
    // Printing prepared the report again; the page shown stays valid.
    gotoPage(std::min(page_, pageCount()));
    pageWidget_->update();
}

}  // namespace dialogs
