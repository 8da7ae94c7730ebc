#pragma once
// A report as the preview window and the printers see it: paper, a number of pages, and each page
// painted on demand. Pages are painted in points (1/72 inch) from the paper's top-left corner.
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace dialogs {

class TReport {
public:
    virtual ~TReport() = default;

    virtual QPageLayout pageLayout() const = 0;
    // Reads and lays out what the pages show; run before every printing or showing.
    virtual void prepare() = 0;
    virtual int pageCount() const = 0;
    // page: 1-based.
    virtual void paintPage(QPainter& painter, int page) const = 0;

    // prepare(), then every page onto the device, a new page between them. Throws
    // std::runtime_error when the device cannot be painted on.
    void print(QPagedPaintDevice& device);
    void writePdf(const QString& path, const QString& title = {});
};

}  // namespace dialogs
