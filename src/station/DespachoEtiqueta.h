#pragma once
// The label of a good box: its number, its layout and the label job that prints it, run from the
// reader thread, which waits for the job before it takes the next box.
#include <QString>

#include "station/EstadoLeitura.h"

namespace station {

// A new box number for the box's line, as the label job builds one; empty when none could be built.
QString GerarNumeroCaixaLinha(EstadoLeitura& t);

// The layout of the box: the order item's (its reprocessing layout on reprocessing lines whose
// plant asks for it), else the product material's when active, else 0.
double BuscarLayoutEtiqueta(EstadoLeitura& t);

// x rounded half away from zero to three places, on the decimal digits.
double Arredondar3(double x);

// Prints qtd labels of the box numbered `numero` and waits for the job. False (with t.vERRO set
// to ERROR_9992) when the job could not be prepared or started, or its label did not go out;
// the caller records the failure.
bool GerarEtiquetaCaixa(EstadoLeitura& t, int qtd, const QString& numero);

}  // namespace station
