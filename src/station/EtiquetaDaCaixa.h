#pragma once
// A recorded box's label rebuilt from its box record and its product's layout, as the station
// gave it to the label job when the box was made, for the operator to look at without printing
// it again. Nothing here writes to the plant: no box, journal, layout use or print file.
#include <optional>

#include "labels/LayoutImpressao.h"
#include "labels/TEtiqueta.h"

namespace station {

// The label job record of the box that journal row idProducaoAutomatica recorded, with the
// values the box record keeps and the layout its product and order give; none when the row
// names no box record (a failed box, or one whose label was taken back). Throws sql::Error.
std::optional<labels::TEtiqueta> EtiquetaDaCaixa(double idProducaoAutomatica);

// That box's first label as its printer would get it now. Throws labels::ErroImpressao with the
// operator's text when there is no box record or no label can be filled for it, and the data
// layer's errors as they come.
labels::EtiquetaComposta ComporEtiquetaDaCaixa(double idProducaoAutomatica);

}  // namespace station
