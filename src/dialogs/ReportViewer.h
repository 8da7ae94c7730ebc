#pragma once
// The on-screen viewer of a report: one page at a time in a scroll area, page navigation, zoom by
// page width, whole page or percentage, a status text, and printing.
#include <QScrollArea>
#include <functional>

class QPrinter;

namespace dialogs {

class TReport;

class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum ZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

    explicit ReportViewer(QWidget* parent = nullptr);

    // Not owned. Nothing is shown until render().
    void setReport(TReport* report);
    TReport* report() const { return report_; }
    // Prepares the report and shows its first page.
    void render();
    bool isRendered() const { return rendered_; }

    int pageCount() const;
    int absolutePageNo() const { return page_; }
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int page);  // clamped to the report's pages

    void setZoomSetting(ZoomSetting setting);  // zsPercentage keeps the last percentage
    void setZoomPercentage(int percentage);
    ZoomSetting zoomSetting() const { return zoom_; }
    double pixelsPerPoint() const;  // the scale a page is shown at

    QString status() const { return status_; }

    // Printer set-up before printing; the default asks with the print dialog when someone can
    // answer it and otherwise takes the default printer. Returning false cancels the printing.
    void setPrinterSetup(std::function<bool(QPrinter&)> setup) { printerSetup_ = std::move(setup); }
    void print();

signals:
    void pageChanged(int page);
    void statusChanged(const QString& status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Page;

    void relayout();
    void setStatus(const QString& status);

    Page* pageWidget_;
    TReport* report_ = nullptr;
    bool rendered_ = false;
    int page_ = 0;
    ZoomSetting zoom_ = zsPageWidth;
    int percentage_ = 100;
    QString status_;
    std::function<bool(QPrinter&)> printerSetup_;
};

}  // namespace dialogs
