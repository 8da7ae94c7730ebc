/*
 * Reads the balance of one traced reception item with a single query and copies its first row into
 * a plain record.
 */
#include "labels/RastreioOrigem.h"

#include "labels/ValoresCaixa.h"

namespace labels {

TRastreioOrigem BuscarRastreioOrigem(double idRastreioOrigem) {
    sql::Query q = comandoSql(QStringLiteral("Data_Base"), "rastreio_origem",
                              {{"id_recepcao_item_rastreado", idRastreioOrigem}});
    q.open();
    TRastreioOrigem r;
    // Leaves before any column is read, so a caller can recognise a missing item by
    // idRastreioOrigem being 0.
    if (q.eof()) return r;
    r.idOrdemRecebimento = q.field("id_ordemRecebimento").asFloat();
    r.dataRecebimento = q.field("data_recepcao").asDateTime();
    r.idRastreioOrigem = q.field("id_recepcao_item_rastreado").asFloat();
    r.pesoRecepcionado = q.field("Recepcionado").asFloat();
    r.pesoProduzido = q.field("Produzido").asFloat();
    r.saldoProduzir = q.field("Saldo").asFloat();
    r.unidadeMedida = q.field("codigo_unidade_medida").asString();
    return r;
}

}  // namespace labels
