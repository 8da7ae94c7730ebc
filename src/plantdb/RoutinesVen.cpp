// Schema KORVA_VEN: layout use stamps and the gross weight of a product's box.
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"

namespace plantdb {
namespace {

void setarDataUtilizacao(RoutineCall& c) {
    RawStatement(c.db(), "UPDATE korva_ven.layout_exp SET data_utilizacao = ?1 WHERE id_layout_exp = ?2")
        .bind(1, c.sysdate())
        .bind(2, c.arg(0))
        .exec();
    c.resultNull();
}

// peso_bruto_produto(product, net weight, pieces, boxes, order tare): the net weight plus, per
// box, the order's tare when given (else the packaging's weight) and, per piece, the packaging's
// weight per piece. Null when the product does not exist.
void pesoBrutoProduto(RoutineCall& c) {
    RawStatement st(c.db(),
                    "SELECT ifnull(e.peso_embalagem, 0), ifnull(e.peso_embalagem_peca, 0) "
                    "FROM korva_ven.produto p LEFT JOIN korva_ven.embalagem e ON e.id_embalagem = p.id_embalagem "
                    "WHERE p.sequencial_produto = ?1");
    st.bind(1, c.arg(0));
    if (!st.next()) return c.resultNull();
    const double boxWeight = st.number(0);
    const double pieceWeight = st.number(1);
    const double net = c.isNull(1) ? 0.0 : c.number(1);
    const double pieces = c.isNull(2) ? 0.0 : c.number(2);
    const double boxes = c.isNull(3) ? 1.0 : c.number(3);
    const double orderTare = c.isNull(4) ? 0.0 : c.number(4);
    c.result(net + boxes * (orderTare > 0 ? orderTare : boxWeight) + pieces * pieceWeight);
}

constexpr Routine kRoutines[] = {
    {"korva_ven__pkg_layout_exp__setar_data_utilizacao", 1, setarDataUtilizacao},
    {"korva_ven__peso_bruto_produto", 5, pesoBrutoProduto},
};

}  // namespace

std::span<const Routine> korvaVenRoutines() { return kRoutines; }

}  // namespace plantdb
