/*
 * Lists accounting inconsistencies in a grid with a total below it, and prints them. The
 * constructor sets the query text and builds the model and layout, but rows appear only after
 * AbrirInconsistencias has opened the query, so that call belongs before Mostrar or printing. The
 * grid reads the result by row number, while printing and the non-interactive message walk the
 * query's cursor and put it back on the first row. The company and period texts are read once at
 * construction and handed to the report through its BeforePrint hook.
 */
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/Korva.h"
#include "dialogs/TInconsistenciaModel.h"
#include "platform/DateFormat.h"
#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "platform/PictureMask.h"
#include "sql/SqlText.h"

namespace dialogs {

using database::DataHoraServidor;
using database::EmpresaAtual;
using database::NomeEmpresa;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(PrinterFactory printers,
                                                                                   QWidget* parent)
    : TF_Single_Form5(parent), printers_(std::move(printers)) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle("Inconsistências Contábeis");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolBar1->addSeparator();
    B_Imprime = criarBotaoToolBar("B_Imprime", "&Imprime", "Imprimir o relatório",
                                  style()->standardIcon(QStyle::SP_FileIcon));
    connect(B_Imprime, &QToolButton::clicked, this, [this] { platform::guarded([this] { B_ImprimeClick(); }); });

    // Only the statement is set here. The model built next therefore starts on a query this window
    // has not opened yet, and finds its columns when AbrirInconsistencias reloads it.
    Q_Inconsistencia.setSql(sql::sqlText(":/dialogs/erro_inconsistencias.sql"));
    model_ = new TInconsistenciaModel(Q_Inconsistencia,
                                      {{"Empresa", "CODIGO_EMPRESA"},
                                       {"Data", "DATA"},
                                       {"Chave", "CHAVE"},
                                       {"Espécie", "ESPECIE"},
                                       {"Documento", "DOCUMENTO"},
                                       {"Descrição", "DESCRICAO"}},
                                      this);
    Grade = new QTableView(Panel_Cliente);
    Grade->setObjectName("Grade");
    Grade->setModel(model_);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Grade->horizontalHeader()->setStretchLastSection(true);
    Grade->verticalHeader()->hide();

    rodape_ = new QWidget(Panel_Cliente);
    lblTotal = new QLabel(rodape_);
    lblTotal->setObjectName("lblTotal");
    // The 4 extra pixels are the 2 above and 2 below the label that posicionarRodape leaves free;
    // change both together.
    rodape_->setFixedHeight(lblTotal->sizeHint().height() + 4);
    auto* layout = new QVBoxLayout(Panel_Cliente);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Grade, 1);
    layout->addWidget(rodape_);
    // The footer label is not part of the grid, so it has to be moved by hand whenever the first
    // column changes width, the header is laid out again or the grid scrolls sideways.
    connect(Grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { posicionarRodape(); });
    connect(Grade->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { posicionarRodape(); });
    connect(Grade->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { posicionarRodape(); });

    Relatorio.BeforePrint = [this] { RelatorioBeforePrint(); };
    FormCreate();
}

// The grid's model reads Q_Inconsistencia, a member that goes before the child widgets do.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() { Grade->setModel(nullptr); }

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // Both ends of the period are the server's current date, formatted as a short date.
    sPeriodoContabil = platform::formatShortDate(DataHoraServidor()) + " a " +
                       platform::formatShortDate(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::AbrirInconsistencias() {
    // The first reload comes while the query is closed, when the model reports no rows, so the
    // view lets go of the old ones before the result is replaced. The second looks up the columns
    // of the new result and shows its rows. If open throws, the grid is left empty and consistent.
    Q_Inconsistencia.close();
    model_->recarregar();
    Q_Inconsistencia.open();
    model_->recarregar();
    lblTotal->setText(platform::formatFloat("Total:,0", Q_Inconsistencia.recordCount()));
    // The new total can change the width the label needs, so it is placed again after its text is
    // set.
    posicionarRodape();
}

// Keeps the total under the first column by mapping that column's left edge from the grid's
// viewport to the panel and on to the footer. Scrolled 30 pixels to the right, the edge lies at
// -30 and the label moves out with it. The width is the larger of column and text: a 40-pixel
// column with a 70-pixel text gives 70, so the total is not cut.
void TF_ProcessarContabilizacaoInconsistencia::posicionarRodape() {
    QHeaderView* header = Grade->horizontalHeader();
    const QPoint inPanel = Grade->viewport()->mapTo(Panel_Cliente, QPoint(header->sectionViewportPosition(0), 0));
    const int x = rodape_->mapFrom(Panel_Cliente, inPanel).x();
    lblTotal->setGeometry(x, 2, std::max(header->sectionSize(0), lblTotal->sizeHint().width()),
                          rodape_->height() - 4);
}

void TF_ProcessarContabilizacaoInconsistencia::Mostrar() {
    // Without an operator, exec would wait for a window that nobody closes. The window title and
    // one line per inconsistency are joined into a single message instead; with no rows, only the
    // title is left.
    if (platform::isInteractive()) {
        exec();
        return;
    }
    QStringList linhas{windowTitle()};
    for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next())
        linhas << Q_Inconsistencia.field("DESCRICAO_ERRO").asString();
    Q_Inconsistencia.first();
    platform::showError(linhas.join('\n'));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // An empty factory means a high-resolution QPrinter with its default settings.
    std::unique_ptr<QPrinter> printer =
        printers_ ? printers_() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The rows are copied out first, so the report works on its own list and not on the query's
    // cursor.
    std::vector<TLinhaInconsistencia> linhas;
    for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
        const sql::Field data = Q_Inconsistencia.field("DATA");
        TLinhaInconsistencia l;
        l.empresa = Q_Inconsistencia.field("CODIGO_EMPRESA").asString();
        l.especie = Q_Inconsistencia.field("ESPECIE").asString();
        // A null date is recorded as a flag and the date is then not read, which lets the report
        // tell a missing date from a real one.
        l.temData = !data.isNull();
        if (l.temData) l.data = data.asDateTime();
        l.chave = Q_Inconsistencia.field("CHAVE").asString();
        l.documento = Q_Inconsistencia.field("DOCUMENTO").asString();
        l.descricaoErro = Q_Inconsistencia.field("DESCRICAO_ERRO").asString();
        linhas.push_back(l);
    }
    Q_Inconsistencia.first();
    Relatorio.Print(*printer, linhas);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio.pplbEmpresa = sEmpresaContabil;
    Relatorio.pplbPeriodo = sPeriodoContabil;
}

}  // namespace dialogs
