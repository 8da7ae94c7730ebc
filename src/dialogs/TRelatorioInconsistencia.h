#pragma once
// The printed list of accounting inconsistencies: A4 pages with a header, one detail line per
// inconsistency (its description in full, over as many lines and pages as it needs) and a
// footer with the issue date and the page number.
#include <QString>
#include <functional>
#include <vector>

#include "platform/DateTime.h"

class QPrinter;

namespace dialogs {

struct TLinhaInconsistencia {
    QString empresa;
    QString especie;
    platform::DateTime data;
    bool temData = false;
    QString chave;
    QString documento;
    QString descricaoErro;
};

class TRelatorioInconsistencia {
public:
    QString pplbEmpresa;
    QString pplbPeriodo;
    // Runs before the pages are laid out.
    std::function<void()> BeforePrint;

    // Throws std::runtime_error when the printer cannot start a job.
    void Print(QPrinter& printer, const std::vector<TLinhaInconsistencia>& linhas);
};

}  // namespace dialogs
