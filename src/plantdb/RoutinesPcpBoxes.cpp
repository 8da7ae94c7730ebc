// Schema KORVA_PCP, box handling that the label job runs as one PL/SQL block each: the shelf
// position of a new box and the retirement of the box a reprocessing replaces.
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"
#include "sql/Error.h"

namespace plantdb {
namespace {

// Shelves of the kind ("P" product shelves of ?2, "A" loose shelves) with their positions.
const QString kShelfSet = QStringLiteral(
    "WITH s AS (SELECT id_prateleira, numero_prateleira, corredor FROM korva_pcp.prateleira "
    "           WHERE (?1 = 'P' AND sequencial_produto = ?2) OR (?1 = 'A' AND sequencial_produto IS NULL)), "
    "i AS (SELECT it.id_item_prateleira, it.ordem, it.id_lote_entrada, s.numero_prateleira, s.corredor "
    "      FROM korva_pcp.item_prateleira it JOIN s ON s.id_prateleira = it.id_prateleira) ");

// The set is full when the last position (highest id) of some shelf number holds a box.
bool shelvesFull(RoutineCall& c) {
    RawStatement st(c.db(), kShelfSet +
                                "SELECT count(*) FROM i WHERE id_lote_entrada IS NOT NULL AND id_item_prateleira IN "
                                "(SELECT max(id_item_prateleira) FROM i GROUP BY numero_prateleira)");
    st.bind(1, c.arg(0)).bind(2, c.arg(1));
    return st.next() && st.number(0) > 0;
}

// Full: the lowest free order of each shelf number, first by aisle and shelf number.
// Otherwise: the order after the highest occupied one.
QString candidateSql(bool full) {
    if (full)
        return kShelfSet +
               "SELECT i.id_item_prateleira FROM i JOIN (SELECT numero_prateleira, min(ordem) m FROM i "
               "WHERE id_lote_entrada IS NULL GROUP BY numero_prateleira) f "
               "ON f.numero_prateleira = i.numero_prateleira AND f.m = i.ordem "
               "WHERE i.id_lote_entrada IS NULL ORDER BY i.corredor, i.numero_prateleira, i.id_item_prateleira LIMIT 1";
    return kShelfSet +
           "SELECT id_item_prateleira FROM i WHERE id_lote_entrada IS NULL AND ordem = "
           "(SELECT ifnull(max(ordem), 0) + 1 FROM i WHERE id_lote_entrada IS NOT NULL) "
           "ORDER BY CASE WHEN ?1 = 'P' THEN corredor END, CASE WHEN ?1 = 'P' THEN numero_prateleira END, "
           "id_item_prateleira LIMIT 1";
}

// atualizar_prateleira(kind, product, box number): the box takes the next free position.
void atualizarPrateleira(RoutineCall& c) {
    const QString kind = c.text(0);
    if (kind != "P" && kind != "A") return c.resultNull();
    RawStatement candidate(c.db(), candidateSql(shelvesFull(c)));
    candidate.bind(1, c.arg(0)).bind(2, c.arg(1));
    if (!candidate.next()) return c.resultNull();
    const double position = candidate.number(0);

    RawStatement box(c.db(), "SELECT id_lote_entrada FROM korva_pcp.lote_entrada WHERE numero_caixa = ?1");
    box.bind(1, c.arg(2));
    sql::Value boxId;
    if (box.next()) {
        boxId = sql::Value(box.number(0));
        if (box.next()) throw sql::Error("ORA-01422: exact fetch returns more than requested number of rows");
    }
    RawStatement update(c.db(), "UPDATE korva_pcp.item_prateleira SET id_lote_entrada = ?1 WHERE id_item_prateleira = ?2");
    if (boxId.isNull())
        update.bindNull(1);
    else
        update.bind(1, boxId.toDouble());
    update.bind(2, position).exec();
    c.resultNull();
}

// reprocessar_lote_anterior(box): the earlier box is marked reprocessed and cancelled, and leaves
// its store room in the lot account. Nothing happens when the box (with its product and
// material) does not exist.
void reprocessarLoteAnterior(RoutineCall& c) {
    const QString from = QStringLiteral(
        " FROM korva_pcp.lote_entrada l JOIN korva_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
        "JOIN korva_mat.material m ON m.codigo_material = p.codigo_material WHERE l.id_lote_entrada = ?1");
    RawStatement found(c.db(), "SELECT 1" + from);
    found.bind(1, c.arg(0));
    if (!found.next()) return c.resultNull();
    RawStatement(c.db(), "UPDATE korva_pcp.lote_entrada SET reprocessamento = 1, cancelado = 1 WHERE id_lote_entrada = ?1")
        .bind(1, c.arg(0))
        .exec();
    RawStatement(c.db(), "SELECT korva_pcp__pkg_conta_corrente_lote__incluir(l.id_lote_entrada, NULL, NULL, NULL, NULL, "
                         "NULL, l.sequencial_produto, ifnull(l.codigo_almoxarifado, m.codigo_almoxarifado), l.numero_caixa, "
                         "l.data_producao, l.peso, l.id_lote_entrada, l.tipo_movimento, l.especie_movimento, NULL, 'S', 0)" +
                             from)
        .bind(1, c.arg(0))
        .exec();
    c.resultNull();
}

constexpr Routine kRoutines[] = {
    {"korva_pcp__pkg_prateleira__atualizar_prateleira", 3, atualizarPrateleira},
    {"korva_pcp__pkg_lote_entrada__reprocessar_lote_anterior", 1, reprocessarLoteAnterior},
};

}  // namespace

std::span<const Routine> korvaPcpBoxRoutines() { return kRoutines; }

}  // namespace plantdb
