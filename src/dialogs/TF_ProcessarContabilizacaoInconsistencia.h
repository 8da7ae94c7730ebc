#pragma once
// The accounting inconsistencies of a failed online accounting, listed for the operator and
// printable as a report.
#include <QString>
#include <functional>
#include <memory>

#include "dialogs/TF_Single_Form5.h"
#include "dialogs/TRelatorioInconsistencia.h"
#include "sql/Query.h"

class QLabel;
class QPrinter;
class QTableView;

namespace dialogs {

class TInconsistenciaModel;

// Makes the printer a report goes to; the default is the system's default printer.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Reads the company and the period from the database; throws what the database throws.
    explicit TF_ProcessarContabilizacaoInconsistencia(PrinterFactory printers = {}, QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QToolButton* B_Imprime;
    sql::Query Q_Inconsistencia;
    QTableView* Grade;
    QLabel* lblTotal;  // the grid's footer under "Empresa"
    TRelatorioInconsistencia Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Reopens Q_Inconsistencia and shows its rows.
    void AbrirInconsistencias();
    // Modal; a non-interactive run records the inconsistencies instead.
    void Mostrar();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

private:
    void FormCreate();
    void posicionarRodape();

    PrinterFactory printers_;
    TInconsistenciaModel* model_;
    QWidget* rodape_;
};

}  // namespace dialogs
