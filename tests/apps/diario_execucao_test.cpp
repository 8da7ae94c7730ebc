// The headless run's reading of the journal: each look takes only the rows written since the
// last one and adds them to what it had, one row a box, and a PLC outage's row is counted apart,
// as it answers no box.
#include <gtest/gtest.h>

#include "esteira/DiarioDaExecucao.h"
#include "support/PlantFixture.h"

namespace {

class DiarioDaExecucaoTest : public PlantFixture {
protected:
    DiarioDaExecucaoTest() : PlantFixture(Plant::Demo) {}

    // A journal row: its message, pre-label, box record and reading (0 and "" for none).
    void linha(const QString& mensagem, int preEtiqueta = 0, int lote = 0, const QString& leitura = {}) {
        exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
             "id_pre_etiqueta, id_lote_entrada, mensagem_erro, string_plc) values (:id, 4, :pre, :lote, :m, :s)",
             {{"id", ++id_},
              {"pre", preEtiqueta ? sql::Value(preEtiqueta) : sql::Value()},
              {"lote", lote ? sql::Value(lote) : sql::Value()},
              {"m", mensagem},
              {"s", leitura.isEmpty() ? sql::Value() : sql::Value(leitura)}});
    }

    int id_ = 900000;
};

TEST_F(DiarioDaExecucaoTest, EachLookAddsOnlyTheNewRows) {
    linha("ERROR_0001: antes da execução", 104500, 0, "x");  // before the run: not its row
    esteira::DiarioDaExecucao diario(id_);

    linha("Gerado Lote Entrada", 104501, 1, "a");
    linha("ERROR_9996: Tag referente ao identificador de leitura divergente");  // the PLC went away
    linha("ERROR_0005: Caixa já utilizada", 104501, 0, "a");
    esteira::ResumoCaixas r = diario.ler(*connection);
    EXPECT_EQ(r.caixas, 3);
    EXPECT_EQ(r.boas, 1);
    EXPECT_EQ(r.paradasPlc, 1);
    EXPECT_EQ(r.falhas["ERROR_0005"], 1);

    // A box whose label did not go out: its failure's row alone.
    linha("ERROR_9992: Falha na impressão", 104502, 0, "b");
    // A data read that failed with the box's reading is a box's row, not an outage.
    linha("ERROR_9997: Tag referente aos dados", 104503, 0, "c");
    r = diario.ler(*connection);
    EXPECT_EQ(r.caixas, 5);
    EXPECT_EQ(r.boas, 1);
    EXPECT_EQ(r.falhas["ERROR_9992"], 1);
    EXPECT_EQ(r.falhas["ERROR_9997"], 1);
    EXPECT_EQ(r.paradasPlc, 1);

    // Nothing new: the same summary.
    const esteira::ResumoCaixas de_novo = diario.ler(*connection);
    EXPECT_EQ(de_novo.caixas, 5);
    EXPECT_EQ(de_novo.falhas, r.falhas);
}

}  // namespace
