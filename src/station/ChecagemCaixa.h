#pragma once
// The checks of a box, in the order the cycle runs them: first its reading (product, pre-label,
// box already used, line, sample, weight, pieces), then, once its order item is known, its
// pieces and weights against the item; and the closing of an item whose plan is met. Each check
// runs only while the box has no error; the first error wins.
#include <QString>

#include "sql/Value.h"
#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"

namespace station {

// The pre-label's line: opens e.Q_LinhaProducao for it; ERROR_0014 when it is no active automated
// line of the user, else its error-label choice goes into imprimeEtiquetaErro. Sources that need the line
// before their reading is complete (the weighing time) run it too.
ErroCaixa ChecarLinha(ExecucaoLeitura& e, int linha, int& imprimeEtiquetaErro);

// The reading's checks; fills the box's reading fields, line, company and inspection number
// and its gross weight (c.Peso_Gravar, kg). A damaged field fails the box with its own error
// (product and pre-label ERROR_0001, weight ERROR_0002, pieces ERROR_0010), so nothing after it
// converts a field that is no number. exigePecas: a reading without a piece count fails (the PLC
// always sends one). Database errors propagate (the cycle's general error).
void ChecarLeitura(ExecucaoLeitura& e, Caixa& c, bool exigePecas);

// Pieces, net weight (or standard weight) and the pieces the raw material still allows; turns
// c.Peso_Gravar into the net weight to record, or sets c.vERRO. Runs after
// CarregarDetalhesProduto left c.vERRO empty; the piece count is the one ChecarLeitura let through.
void ChecarCaixa(ExecucaoLeitura& e, Caixa& c);

// Closes the box's order item (situacao 'C') once its produced quantity reaches the plan: kg of
// its production boxes, or their number for items in units ("U").
void VerificaQuantidadeProduzida(ExecucaoLeitura& e, Caixa& c);

// The product's standard net weight; 0 when there is no such product or the lookup fails.
double SugerePesoPadrao(const sql::Value& codigoProduto);

}  // namespace station
