#include "dialogs/Report.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <stdexcept>

namespace dialogs {

void TReport::print(QPagedPaintDevice& device) {
    prepare();
    // The report draws its own margins: the device's page is the whole paper.
    QPageLayout layout = pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    const double scale = device.logicalDpiX() / 72.0;
    for (int page = 1; page <= pageCount(); ++page) {
        if (page > 1 && !device.newPage()) throw std::runtime_error("Não foi possível iniciar uma nova página.");
        painter.save();
        painter.scale(scale, device.logicalDpiY() / 72.0);
        paintPage(painter, page);
        painter.restore();
    }
    if (!painter.end()) throw std::runtime_error("Não foi possível concluir a impressão do relatório.");
}

void TReport::writePdf(const QString& path, const QString& title) {
    {
        // QPdfWriter says nothing about a file it cannot write: name it here.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(QString("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()).toStdString());
    }
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("esteira"));
    writer.setResolution(300);
    print(writer);
}

}  // namespace dialogs
