#pragma once
// Register-and-field layouts: the label built as text lines from the layout's field definitions.
#include <QStringList>
#include <vector>

#include "labels/JobContext.h"
#include "labels/LayoutImpressao.h"
#include "sql/Query.h"

namespace labels {

// Prints one label with a register-and-field layout whose header row is given; binds the label
// parameters (TipoLayout::RegistroCampo) to the layout's data query itself. True when printed.
bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho);

// The print file's lines from the label query's rows: a column starts a new line when its
// register (registros, one per column) differs from the previous column's; lines are trimmed.
QStringList montarLinhas(sql::Query& etiqueta, const std::vector<int>& registros);

}  // namespace labels
