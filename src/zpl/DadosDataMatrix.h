#pragma once
// A ^BX field's data as zint takes it: the symbol size asked for and, with ^BX's escape
// character, FNC1 (GS1 DataMatrix when it comes first) and characters by their code.
#include <QByteArray>

#include "zpl/Simbolo.h"

namespace zpl {

// escape: ^BX's escape character, 0 for none; linhas and colunas 0 let zint choose a square
// symbol. Throws ComandoInvalido for what the preview cannot encode.
EntradaSimbolo dadosDataMatrix(const QByteArray& dados, char escape, int linhas, int colunas);

}  // namespace zpl
