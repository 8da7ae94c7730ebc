#pragma once
// The checks of a box against its order item, and the closing of an item whose plan is met.
#include <QString>

#include "sql/Value.h"
#include "station/EstadoLeitura.h"

namespace station {

// Pieces, net weight (or standard weight) and the pieces the raw material still allows; turns
// t.Peso_Gravar into the net weight to record, or sets t.vERRO. Runs after
// CarregarDetalhesProduto left t.vERRO empty; each step only while it stays empty. A piece
// count that is no number throws (the cycle's general error).
void ChecarCaixa(EstadoLeitura& t);

// Closes the box's order item (situacao 'C') once its produced quantity reaches the plan: kg of
// its production boxes, or their number for items in units ("U").
void VerificaQuantidadeProduzida(EstadoLeitura& t);

// The product's standard net weight; 0 when there is no such product or the lookup fails.
double SugerePesoPadrao(const sql::Value& codigoProduto);

}  // namespace station
