#pragma once
// Register-and-field layouts: the label built as text lines from the layout's field definitions.
#include <QStringList>
#include <vector>

#include "labels/JobContext.h"
#include "labels/LayoutImpressao.h"
#include "labels/TextoEtiqueta.h"
#include "sql/Query.h"

namespace labels {

// Prints one label with a register-and-field layout whose header row is given; binds the label
// parameters (TipoLayout::RegistroCampo) to the layout's data query itself. True when printed.
bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho);

// The text that ImprimirLayoutRegistroCampo would send for the job's box, without creating a
// print file, sending, stamping the layout's use or cancelling anything. Throws ErroImpressao
// with the operator's text for an inactive layout or a box without rows, and the data layer's
// errors as they come.
QString ComporLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho);

// The print file from the label query's rows: a column starts a new line when its register
// (registros, one per column) differs from the previous column's; lines are trimmed and end with
// CR LF. valores tells, per column, a data column's value from the layout's constant (a column
// beyond it is a constant).
TextoEtiqueta textoDoArquivo(sql::Query& etiqueta, const std::vector<int>& registros,
                             const std::vector<bool>& valores);
// The same file's lines as the printer gets them, the values escaped as text.
QStringList montarLinhas(sql::Query& etiqueta, const std::vector<int>& registros,
                         const std::vector<bool>& valores = {});

}  // namespace labels
