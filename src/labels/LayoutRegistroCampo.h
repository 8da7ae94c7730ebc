#pragma once
// Register-and-field layouts: the label built as text lines from the layout's field definitions.
#include "labels/JobContext.h"
#include "labels/LayoutImpressao.h"

namespace labels {

// Prints one label with a register-and-field layout whose header row is given; binds the label
// parameters (TipoLayout::RegistroCampo) to the layout's data query itself. True when printed.
bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho);

}  // namespace labels
