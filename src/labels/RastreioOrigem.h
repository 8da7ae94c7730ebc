#pragma once
// The balance of one traced raw-material reception item: what was received for it and what
// production has already boxed from it.
#include <QString>

#include "platform/DateTime.h"

namespace labels {

struct TRastreioOrigem {
    double idOrdemRecebimento = 0;  // reception (receiving order) key
    platform::DateTime dataRecebimento;  // reception date
    double idRastreioOrigem = 0;  // traced reception item key
    double pesoRecepcionado = 0;  // weight received for the item
    double pesoProduzido = 0;  // weight produced from it so far
    double saldoProduzir = 0;  // received minus produced
    QString unidadeMedida;  // unit of measure of the received product
};

// On the connection "Data_Base". An unknown item, one marked to be ignored or one without boxes
// gives a record of zeros with an empty unit. A failing statement raises sql::Error.
TRastreioOrigem BuscarRastreioOrigem(double idRastreioOrigem);

}  // namespace labels
