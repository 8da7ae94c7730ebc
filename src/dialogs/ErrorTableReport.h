#pragma once
// The station's table of error codes (ppRListError): letter paper, 6.35 mm margins, the company
// logo read once for the life of the report, one row per code with its description and the two
// sample reading strings, page number and print date in the footer. Its rows come from
// Q_ListError.
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/Report.h"
#include "sql/Query.h"

class QPrinter;
class QWidget;

namespace dialogs {

class ErrorTableReport : public TReport {
public:
    using LogoSource = std::function<std::optional<QImage>()>;

    struct Row {
        QString codigo;
        QString descricao;
        QString label1;
        QString label2;
    };

    // logo: where the company logo comes from (LogotipoEmpresa by default).
    explicit ErrorTableReport(LogoSource logo = {});

    sql::Query Q_ListError;

    // Reopens Q_ListError and takes its rows.
    void reopen();
    // ppRListErrorBeforePrint: the logo is read the first time only; a failure leaves no logo.
    void BeforePrint();

    int logoTag() const { return logoTag_; }
    bool hasLogo() const { return !logo_.isNull(); }
    const std::vector<Row>& rows() const { return rows_; }

    QPageLayout pageLayout() const override;
    void prepare() override;
    int pageCount() const override { return static_cast<int>(pages_.size()); }
    void paintPage(QPainter& painter, int page) const override;

private:
    struct Placed {
        size_t row;
        double top;
        double height;
    };

    LogoSource logoSource_;
    bool logoVisible_ = true;
    int logoTag_ = 0;
    QImage logo_;
    std::vector<Row> rows_;
    std::vector<std::vector<Placed>> pages_;
    QString printedAt_;
};

enum class ReportDevice { Screen, Printer };

// The station's "Imprimir tabela de erros": reopens Q_ListError and sends the report to the
// device. Screen: a preview window owned by owner, released when it closes (also on errors).
// Printer: the print dialog when someone can answer it, else the default printer.
void ImprimirTabelaErros(ErrorTableReport& report, ReportDevice device, QWidget* owner = nullptr);

// The same table written to a PDF file.
void GravarTabelaErrosPdf(ErrorTableReport& report, const QString& path);

}  // namespace dialogs
