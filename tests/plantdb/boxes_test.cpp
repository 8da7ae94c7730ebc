// Shelf positions and the retirement of a reprocessed box: the label job's own PL/SQL blocks, as
// a plant's Oracle runs them, on the embedded database.
#include <QFile>

#include "support/PlantFixture.h"
#include "sql/Error.h"

namespace {

// A statement of the label job, read from its source file.
QString labelStatement(const char* name) {
    QFile f(QStringLiteral(ESTEIRA_SOURCE_DIR "/labels/sql/%1.sql").arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing statement file " + f.fileName().toStdString());
    return QString::fromUtf8(f.readAll());
}

const QString kShelf = labelStatement("prateleira_atualizar");
const QString kReprocess = labelStatement("caixa_reprocessar_lote_anterior");

class PlantDbBoxes : public PlantFixture {
protected:
    PlantDbBoxes() : PlantFixture(Plant::None) {}
    void SetUp() override {
        createDb(true);
        c_ = open();
    }
    void addBox(int id, const QString& number, double product = 1) {
        c_->execute("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
                    "data_producao, tipo_movimento, especie_movimento) values (:id, :n, :p, 20, 46000, 1, 'PRD')",
                    {{"id", id}, {"n", number}, {"p", product}});
    }
    // Places box id (numbered "B" + id) and tells where it went: "shelf/order", or "" for nowhere.
    QString place(const QString& kind, double product, int id) {
        const QString number = QString("B%1").arg(id);
        addBox(id, number, product);
        c_->execute(kShelf, {{"tipo_prateleira", kind}, {"sequencial_produto", product}, {"numero_caixa", number}});
        const auto rs = c_->execute("select id_prateleira, ordem from korva_pcp.item_prateleira where id_lote_entrada = :id",
                                    {{"id", id}});
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString() + "/" + rs.rows[0][1].toString();
    }
    void occupy(int shelf, int order, int box) {
        c_->execute("update korva_pcp.item_prateleira set id_lote_entrada = :b where id_prateleira = :s and ordem = :o",
                    {{"b", box}, {"s", shelf}, {"o", order}});
    }
    std::shared_ptr<sql::Connection> c_;
};

// Demo shelves: 1 and 2 hold product 1 (aisle 1), 3 and 4 are loose (aisle 2); 20 positions each.
TEST_F(PlantDbBoxes, ProductShelvesFillInOrderAfterTheHighestOccupiedPosition) {
    EXPECT_EQ(place("P", 1, 1), "1/1");
    EXPECT_EQ(place("P", 1, 2), "1/2");
    occupy(2, 6, 900);
    EXPECT_EQ(place("P", 1, 3), "1/7");
    EXPECT_EQ(place("A", 0, 4), "3/1");
}

TEST_F(PlantDbBoxes, FullShelfSetFillsTheLowestFreeOrder) {
    occupy(2, 20, 900);  // the last position of shelf 2 is taken
    occupy(1, 1, 901);
    occupy(2, 1, 902);
    occupy(2, 2, 903);
    EXPECT_EQ(place("P", 1, 1), "1/2");
}

TEST_F(PlantDbBoxes, NoPositionOrUnknownKindLeavesShelvesAlone) {
    c_->execute("insert into korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) "
                "values (9, 1, 5, 2)");
    c_->execute("insert into korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) "
                "values (9001, 9, 2, 905), (9002, 9, 1, NULL)");
    EXPECT_EQ(place("P", 2, 1), "");  // target order 3 does not exist
    EXPECT_EQ(place("X", 1, 2), "");
    EXPECT_EQ(one(*c_, "select count(*) from korva_pcp.item_prateleira where id_lote_entrada is not null").toInt(), 1);
}

TEST_F(PlantDbBoxes, BoxNumberOfTwoBoxesIsAnError) {
    addBox(1, "DUP");
    addBox(2, "DUP");
    try {
        c_->execute(kShelf, {{"tipo_prateleira", "P"}, {"sequencial_produto", 1}, {"numero_caixa", "DUP"}});
        ADD_FAILURE() << "no error for a box number of two boxes";
    } catch (const sql::Error& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01422")) << e.message().toStdString();
    }
    // The failed block leaves every position as it was.
    EXPECT_EQ(one(*c_, "select count(*) from korva_pcp.item_prateleira where id_lote_entrada is not null").toInt(), 0);
}

TEST_F(PlantDbBoxes, ReprocessedBoxLeavesItsStoreRoom) {
    addBox(10, "00000010012", 4);  // product 4: material store room 20, the box has none of its own
    c_->execute(kReprocess, {{"id_lote_entrada", 10}});
    c_->execute(kReprocess, {{"id_lote_entrada", 999}});  // no such box: nothing happens
    addBox(11, "00000011012", 999);                         // a box whose product is unknown is left alone
    c_->execute(kReprocess, {{"id_lote_entrada", 11}});
    EXPECT_EQ(one(*c_, "select nvl(cancelado, 0) from korva_pcp.lote_entrada where id_lote_entrada = 11").toInt(), 0);

    const auto box = c_->execute("select reprocessamento, cancelado from korva_pcp.lote_entrada where id_lote_entrada = 10");
    EXPECT_EQ(box.rows.at(0)[0].toInt(), 1);
    EXPECT_EQ(box.rows.at(0)[1].toInt(), 1);
    const auto acc = c_->execute("select id_lote_entrada, sequencial_produto, codigo_almoxarifado, numero_caixa, peso, "
                                 "id_documento, especie_movimento, entrada_saida from korva_pcp.conta_corrente_lote");
    ASSERT_EQ(acc.rows.size(), 1u);
    const auto& r = acc.rows[0];
    EXPECT_EQ(r[0].toInt(), 10);
    EXPECT_EQ(r[1].toInt(), 4);
    EXPECT_EQ(r[2].toInt(), 20);
    EXPECT_EQ(r[3].toString(), "00000010012");
    EXPECT_DOUBLE_EQ(r[4].toDouble(), 20);
    EXPECT_EQ(r[5].toInt(), 10);
    EXPECT_EQ(r[6].toString(), "PRD");
    EXPECT_EQ(r[7].toString(), "S");
    const auto moved = c_->execute("select data_movimento, tipo_movimento from korva_pcp.conta_corrente_lote");
    EXPECT_DOUBLE_EQ(moved.rows.at(0)[0].toDateTime().days(), 46000.0);
    EXPECT_EQ(moved.rows.at(0)[1].toInt(), 1);
}

}  // namespace
