#include "dialogs/ErrorTableReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

#include "database/Korva.h"
#include "dialogs/TF_Preview.h"
#include "platform/DateFormat.h"
#include "platform/MessageService.h"
#include "sql/SqlText.h"

namespace dialogs {

namespace {

const QString kTitle = QStringLiteral("Tabela de Erros do PLC / ERP");

// Layout in points on letter paper (612 x 792).
constexpr double kMargin = 18.0;  // 6.35 mm
constexpr double kPaperWidth = 612.0;
constexpr double kPaperHeight = 792.0;
constexpr double kLeft = kMargin;
constexpr double kRight = kPaperWidth - kMargin;
constexpr double kCodeWidth = 110.0;
constexpr double kTextLeft = kLeft + kCodeWidth + 6.0;
constexpr double kTextWidth = kRight - kTextLeft;
constexpr double kHeaderLine = 88.0;       // under the column titles
constexpr double kDetailTop = kHeaderLine + 4.0;
constexpr double kFooterTop = kPaperHeight - kMargin - 20.0;
constexpr double kRowPadding = 4.0;
// Text is measured a little narrower than it is painted, so that a device whose glyphs come out
// slightly wider never needs a line more than was laid out.
constexpr double kMeasureSlack = 0.96;

QFont font(int pixels, bool bold = false, bool mono = false) {
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    if (mono) f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);  // one pixel is one point: the painter is scaled to points
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont titleFont() { return font(14, true); }
QFont headerFont() { return font(10, true); }
QFont codeFont() { return font(10, true); }
QFont textFont() { return font(10); }
QFont sampleFont() { return font(8, false, true); }
QFont footerFont() { return font(8); }

double descriptionHeight(const QString& text) {
    const QFontMetricsF metrics(textFont());
    return metrics.boundingRect(QRectF(0, 0, kTextWidth * kMeasureSlack, 10000), Qt::TextWordWrap, text).height();
}

double sampleLineHeight() { return QFontMetricsF(sampleFont()).lineSpacing(); }

double rowHeight(const ErrorTableReport::Row& row) {
    double text = descriptionHeight(row.descricao);
    if (!row.label1.isEmpty() || !row.label2.isEmpty()) text += 2 * sampleLineHeight();
    return std::max(text, QFontMetricsF(codeFont()).lineSpacing()) + 2 * kRowPadding;
}

}  // namespace

ErrorTableReport::ErrorTableReport(LogoSource logo)
    : logoSource_(logo ? std::move(logo) : LogoSource(&database::LogotipoEmpresa)) {
    Q_ListError.setSql(sql::sqlText(QStringLiteral(":/dialogs/lista_erros.sql")));
}

void ErrorTableReport::reopen() {
    Q_ListError.close();
    Q_ListError.open();
    rows_.clear();
    for (Q_ListError.first(); !Q_ListError.eof(); Q_ListError.next())
        rows_.push_back({Q_ListError.field("CODIGO").asString(), Q_ListError.field("DESCRICAO").asString(),
                         Q_ListError.field("LABEL1").asString(), Q_ListError.field("LABEL2").asString()});
}

void ErrorTableReport::BeforePrint() {
    if (!logoVisible_ || logoTag_ != 0) return;
    logoTag_ = 1;
    try {
        if (const std::optional<QImage> image = logoSource_()) logo_ = *image;
    } catch (const std::exception& e) {
        qWarning("Tabela de erros sem logotipo: %s", e.what());
        logo_ = QImage();
    } catch (...) {
        qWarning("Tabela de erros sem logotipo: erro desconhecido");
        logo_ = QImage();
    }
}

QPageLayout ErrorTableReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
}

void ErrorTableReport::prepare() {
    BeforePrint();
    printedAt_ = platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), platform::DateTime::now());
    pages_.assign(1, {});
    double top = kDetailTop;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const double height = rowHeight(rows_[i]);
        if (top + height > kFooterTop && !pages_.back().empty()) {
            pages_.emplace_back();
            top = kDetailTop;
        }
        pages_.back().push_back({i, top, height});
        top += height;
    }
}

void ErrorTableReport::paintPage(QPainter& painter, int page) const {
    if (page < 1 || page > pageCount()) return;
    painter.save();
    painter.setPen(Qt::black);

    // Header: logo, title, column titles.
    if (!logo_.isNull()) {
        const QSizeF box(110, 48);
        const QSizeF size = QSizeF(logo_.size()).scaled(box, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(kLeft, kMargin), size), logo_);
    }
    painter.setFont(titleFont());
    painter.drawText(QRectF(kLeft, kMargin, kRight - kLeft, 48), Qt::AlignCenter, kTitle);
    painter.setFont(headerFont());
    painter.drawText(QRectF(kLeft, kHeaderLine - 16, kCodeWidth, 14), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Código DataMatrix"));
    painter.drawText(QRectF(kTextLeft, kHeaderLine - 16, kTextWidth, 14), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Descrição do Erro"));
    painter.drawLine(QPointF(kLeft, kHeaderLine), QPointF(kRight, kHeaderLine));

    // One row per code.
    const double sampleLine = sampleLineHeight();
    for (const Placed& placed : pages_[static_cast<size_t>(page - 1)]) {
        const Row& row = rows_[placed.row];
        const double top = placed.top + kRowPadding;
        painter.setFont(codeFont());
        painter.drawText(QRectF(kLeft, top, kCodeWidth, 14), Qt::AlignLeft | Qt::AlignTop, row.codigo);
        painter.setFont(textFont());
        const double text = descriptionHeight(row.descricao);
        painter.drawText(QRectF(kTextLeft, top, kTextWidth, text + 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         row.descricao);
        painter.setFont(sampleFont());
        painter.drawText(QRectF(kTextLeft, top + text, kTextWidth, sampleLine), Qt::AlignLeft | Qt::AlignTop, row.label1);
        painter.drawText(QRectF(kTextLeft, top + text + sampleLine, kTextWidth, sampleLine),
                         Qt::AlignLeft | Qt::AlignTop, row.label2);
        painter.setPen(QPen(Qt::lightGray, 0.5));
        painter.drawLine(QPointF(kLeft, placed.top + placed.height), QPointF(kRight, placed.top + placed.height));
        painter.setPen(Qt::black);
    }

    // Footer: print date and time, page number.
    painter.drawLine(QPointF(kLeft, kFooterTop), QPointF(kRight, kFooterTop));
    painter.setFont(footerFont());
    const QRectF footer(kLeft, kFooterTop + 4, kRight - kLeft, 14);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, printedAt_);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString("Página %1 de %2").arg(page).arg(pageCount()));
    painter.restore();
}

void ImprimirTabelaErros(ErrorTableReport& report, ReportDevice device, QWidget* owner) {
    report.reopen();
    if (device == ReportDevice::Screen) {
        // Released when Execute returns or throws.
        const auto preview = std::make_unique<dialogs::TF_Preview>(owner);
        preview->Execute(report);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    if (platform::isInteractive()) {
        QPrintDialog dialog(&printer, owner);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    report.print(printer);
}

void GravarTabelaErrosPdf(ErrorTableReport& report, const QString& path) {
    report.reopen();
    report.writePdf(path, kTitle);
}

}  // namespace dialogs
