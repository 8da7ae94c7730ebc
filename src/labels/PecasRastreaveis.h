#pragma once
// The pieces of an order item that the raw material which entered its production order still
// allows (QUANTIDADE_PC_RESTANTE). Shared by the label validation and the station's piece control.
#include <QString>

#include "sql/Value.h"

namespace labels {

// On the named database connection; idItemTabelaPcp is bound as a number, codigoProduto as
// text. An unknown item or product, or an item without a traceability factor, gives 0.
// A failing statement raises sql::Error.
double pecasRastreaveisRestantes(const QString& banco, const sql::Value& idItemTabelaPcp, const QString& codigoProduto);

}  // namespace labels
