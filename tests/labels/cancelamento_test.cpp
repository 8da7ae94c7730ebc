// Undoing a box whose label was not produced, and marking a reprint of an existing box.
#include "support/BoxesFixture.h"
#include "labels/CancelarLoteEntrada.h"
#include "labels/SegundaVia.h"
#include "sql/Error.h"

namespace {

using labels::CancelarLoteEntrada;

// Each test starts with box 700 in the database and on shelf item 105, so that deleting the box
// and freeing the shelf can be checked separately.
class CancelamentoTest : public BoxesFixture {
protected:
    void SetUp() override {
        BoxesFixture::SetUp();
        addBox(700, "00000070012");
        exec("update korva_pcp.item_prateleira set id_lote_entrada = 700 where id_item_prateleira = 105");
    }
    // The two flags say what the job did for itself and so what cancelling has to undo:
    // geraLoteEntrada lets the box be deleted, atualizaPrateleira lets its shelf be freed.
    labels::JobContext caixa700(bool geraLoteEntrada, bool atualizaPrateleira) {
        labels::TEtiqueta e = etiquetaValida();
        e.geraLoteEntrada = geraLoteEntrada;
        e.atualizaPrateleira = atualizaPrateleira;
        e.idLoteEntradaGerado = 700.0;
        return job(e);
    }
    int caixas(int id) { return count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = :id", {{"id", id}}); }
    int naPrateleira(int id) {
        return count("select count(*) from korva_pcp.item_prateleira where id_lote_entrada = :id", {{"id", id}});
    }
    int cancelamentos() { return count("select count(*) from korva_pcp.lote_entrada_cancelamento"); }
};

TEST_F(CancelamentoTest, DeletesTheBoxWithItsReasonAndFreesItsShelf) {
    auto j = caixa700(true, true);

    CancelarLoteEntrada(j, "02-Sem dados para a etiqueta");

    EXPECT_EQ(caixas(700), 0);
    EXPECT_EQ(naPrateleira(700), 0);
    const auto rs = query("select id_lote_entrada, numero_caixa, motivo from korva_pcp.lote_entrada_cancelamento");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toInt(), 700);
    EXPECT_EQ(rs.rows[0][1].toString(), "00000070012");
    EXPECT_EQ(rs.rows[0][2].toString(), "02-Sem dados para a etiqueta");
    // The session has left cancelling mode: an ordinary delete is not recorded as one.
    addBox(701, "00000070112");
    // Deletes a second box without cancelling. The count stays at 1, whereas a session still in
    // cancelling mode would have recorded this delete too.
    exec("delete from korva_pcp.lote_entrada where id_lote_entrada = 701");
    EXPECT_EQ(cancelamentos(), 1);
}

TEST_F(CancelamentoTest, BoxWrittenByTheCallerIsNeverDeleted) {
    // The job did not create this box, so only the shelf is freed and the box stays.
    auto soPrateleira = caixa700(false, true);
    CancelarLoteEntrada(soPrateleira, "01-erro");
    EXPECT_EQ(caixas(700), 1);
    EXPECT_EQ(naPrateleira(700), 0);

    // Puts the box back on its shelf, because the first call has just freed it. Otherwise the
    // second half could not show that the shelf is left alone.
    exec("update korva_pcp.item_prateleira set id_lote_entrada = 700 where id_item_prateleira = 105");
    auto nada = caixa700(false, false);
    CancelarLoteEntrada(nada, "01-erro");
    EXPECT_EQ(caixas(700), 1);
    EXPECT_EQ(naPrateleira(700), 1);
    EXPECT_EQ(cancelamentos(), 0);
}

TEST_F(CancelamentoTest, CancellingTwiceIsHarmless) {
    auto j = caixa700(true, true);
    CancelarLoteEntrada(j, "03-primeira");
    // The box is already gone, so this call has nothing to delete and adds no second cancellation
    // row.
    CancelarLoteEntrada(j, "03-segunda");
    EXPECT_EQ(caixas(700), 0);
    EXPECT_EQ(cancelamentos(), 1);
}

TEST_F(CancelamentoTest, RestoresTheReprocessedBoxAndOnlyTodaysNewestLotEntry) {
    addBox(500, "00000050012", 4);
    exec("update korva_pcp.lote_entrada set reprocessamento = 1, cancelado = 1 where id_lote_entrada = 500");
    // Of these four rows only 12 goes. Row 10 is from yesterday and row 13 belongs to lot 600. Row
    // 11 is also today's and of lot 500, but it is not the newest and is an 'E', so it stays.
    exec("insert into korva_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, entrada_saida, data_criacao) "
         "values (10, 500, 'E', sysdate - 1), (11, 500, 'E', sysdate), (12, 500, 'S', sysdate), (13, 600, 'S', sysdate)");
    auto j = caixa700(true, false);
    j.etiqueta.reprocessamento = 1;
    // Points to the earlier box that this job reprocessed. Cancelling box 700 must set both flags
    // of box 500 back to 0, so that it counts as a normal box again.
    j.etiqueta.idLoteAnteriorRep = 500;

    CancelarLoteEntrada(j, "05-erro");

    const auto antigo = query("select reprocessamento, cancelado from korva_pcp.lote_entrada where id_lote_entrada = 500");
    EXPECT_EQ(antigo.rows.at(0)[0].toInt(), 0);
    EXPECT_EQ(antigo.rows.at(0)[1].toInt(), 0);
    QList<int> restantes;
    for (const auto& r : query("select id_conta_corrente_lote from korva_pcp.conta_corrente_lote order by 1").rows)
        restantes << static_cast<int>(r[0].toInt());
    EXPECT_EQ(restantes, (QList<int>{10, 11, 13}));
}

TEST_F(CancelamentoTest, FailedDeleteLeavesTheSessionOutOfCancellingMode) {
    // The trigger makes the delete fail for box 700 alone, so that box 701 can still be deleted
    // afterwards to test the state of the session.
    exec("CREATE TRIGGER korva_pcp.lote_entrada_bloqueio BEFORE DELETE ON lote_entrada "
         "WHEN OLD.id_lote_entrada = 700 BEGIN SELECT RAISE(ABORT, 'ORA-20001: caixa bloqueada'); END");
    auto j = caixa700(true, false);

    EXPECT_THROW(CancelarLoteEntrada(j, "04-Falha na impressão"), sql::Error);

    EXPECT_EQ(caixas(700), 1);
    addBox(701, "00000070112");
    // If the failed call had left the session in cancelling mode, this delete would add a
    // cancellation row and the count would be 1.
    exec("delete from korva_pcp.lote_entrada where id_lote_entrada = 701");
    EXPECT_EQ(cancelamentos(), 0);
}

// Boxes 1 and 2 share the number DUPLA, while the job names just box 1 by its id. This tells
// marking by number apart from marking by id.
class SegundaViaTest : public BoxesFixture {
protected:
    void SetUp() override {
        BoxesFixture::SetUp();
        addBox(1, "DUPLA");
        addBox(2, "DUPLA");
        addBox(3, "OUTRA");
        labels::TEtiqueta e = etiquetaValida();
        e.seta2ViaImpressa = true;
        e.numeroCaixa = "DUPLA";
        e.idLoteEntrada = 1;
        e.idMotivoSegundaVia = 4;
        e.nomeTerminal = "ESTEIRA-DEMO";
        j = job(e);
    }
    // Sorts by the id, so that the result can be compared with a fixed list.
    QList<int> marcadas() {
        QList<int> ids;
        for (const auto& r : query("select id_lote_entrada from korva_pcp.lote_entrada where segunda_via = 1 order by 1").rows)
            ids << static_cast<int>(r[0].toInt());
        return ids;
    }
    labels::JobContext j;
};

TEST_F(SegundaViaTest, MarkFlagsEveryBoxOfTheNumberAndKeepsHistory) {
    labels::MarcarSegundaVia(j);

    // The flag follows the box number and reaches both boxes, while the history gets a single row,
    // for the id in the job.
    EXPECT_EQ(marcadas(), (QList<int>{1, 2}));
    const auto rs = query("select id_lote_entrada, id_motivo_segunda_via, estacao from korva_pcp.segunda_via");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toInt(), 1);
    EXPECT_EQ(rs.rows[0][1].toInt(), 4);
    EXPECT_EQ(rs.rows[0][2].toString(), "ESTEIRA-DEMO");
}

TEST_F(SegundaViaTest, FailedPrintUnmarksButKeepsTheHistoryRow) {
    labels::MarcarSegundaVia(j);
    // Takes the flag back from both boxes. The history row records the attempt and stays even
    // though the print failed.
    labels::DesmarcarSegundaVia(j);

    EXPECT_TRUE(marcadas().isEmpty());
    EXPECT_EQ(count("select count(*) from korva_pcp.segunda_via"), 1);
}

}  // namespace
