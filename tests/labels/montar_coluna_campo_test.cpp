/*
 * Checks how one field of a label layout is turned into a column of a SQL query. The fixture opens
 * a one-row sample query and passes it along with each field; formatar() then runs the resulting
 * expression around that same query, so the database itself does the formatting. Other tests
 * compare the expression's text, expect errors for unknown columns, and check the order in which a
 * layout's fields are read.
 */
#include <gtest/gtest.h>

#include "support/PlantFixture.h"
#include "labels/MontarColunaCampo.h"
#include "sql/Error.h"
#include "sql/Query.h"

using labels::CampoLayout;
using labels::MontarColunaCampo;

namespace {

// The register order is fixed at 3, which is where the alias X3 in the expected expressions comes
// from.
CampoLayout campo(int fixo, const QString& tipo, const QString& conteudo, const QString& formato = {},
                  int tamanho = 0, int trim = 0) {
    CampoLayout c;
    c.ordemRegistro = 3;
    c.fixo = fixo;
    c.tipo = tipo;
    c.conteudo = conteudo;
    c.formato = formato;
    c.tamanho = tamanho;
    c.eliminaEspacoVazio = trim;
    return c;
}

class MontarColunaCampoTest : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        dados.setSql(kDados);
        dados.open();
    }
    // Runs one field's expression around the data query, the way the label query does.
    QString formatar(const CampoLayout& c) {
        bool dll = false;
        const QString expr = MontarColunaCampo(c, dados, dll);
        sql::Query q;
        // No blank is needed after SELECT, because the expression begins with one.
        q.setSql("SELECT" + expr + "   FROM (" + kDados + ")");
        q.open();
        return q.field(0).asString();
    }

    // The last two columns are there for their edge cases: a value with blanks on both sides, and
    // a column name that contains a double quote.
    const QString kDados =
        "SELECT 1234.5 PESO, 7 PECAS, 'AB' TEXTO, TO_DATE('05/03/2026 14:30', 'DD/MM/YYYY HH24:MI') "
        "DATA_PRODUCAO, '  x ' \"ESPACO\", 'q' \"A\"\"B\" FROM DUAL";
    sql::Query dados;
};

}  // namespace

// With fixo 1 a value is trimmed and then padded to its size: "1.234,50" has 8 characters and gets
// 2 blanks to reach 10. The trim flag drops that padding. With fixo 0 and no trim, the blank that
// TO_CHAR keeps for the sign remains.
TEST_F(MontarColunaCampoTest, EachKindOfFieldIsFormattedByTheDatabaseAsTheLabelShowsIt) {
    struct Case {
        CampoLayout campo;
        QString expected;
    } cases[] = {
        {campo(1, "V", "PESO", "9G999D99", 10), "1.234,50  "},
        {campo(1, "V", "PESO", "9G999D99", 10, 1), "1.234,50"},
        {campo(0, "V", "PESO", "9G999D99"), " 1.234,50"},
        {campo(0, "V", "PESO", "9G999D99", 0, 1), "1.234,50"},
        {campo(1, "V", "PECAS", "990", 5), "7    "},
        {campo(1, "V", "TEXTO", {}, 10), "AB        "},
        {campo(0, "V", "ESPACO"), "  x "},
        {campo(0, "V", "ESPACO", {}, 0, 1), "x"},
        {campo(1, "V", "DATA_PRODUCAO", "DD/MM/YYYY", 12), "05/03/2026  "},
        {campo(0, "V", "DATA_PRODUCAO", "DD/MM/YYYY HH24:MI", 0, 1), "05/03/2026 14:30"},
        {campo(1, "C", "PRODUTO", {}, 10), "PRODUTO   "},
        {campo(0, "C", "it's"), "it's"},
        {campo(0, "C", " pad ", {}, 0, 1), "pad"},
        {campo(0, "V", "A\"B"), "q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatar(c.campo), c.expected) << c.campo.conteudo.toStdString() << " fixo "
                                                 << c.campo.fixo << " trim " << c.campo.eliminaEspacoVazio;
}

TEST_F(MontarColunaCampoTest, TheExpressionTextFollowsTheLayoutRules) {
    bool dll = false;
    EXPECT_EQ(MontarColunaCampo(campo(1, "V", "PESO", "9G999D99", 10), dados, dll),
              " RPAD(TRIM(TO_CHAR(\"PESO\", '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')), 10) AS X3");
    EXPECT_EQ(MontarColunaCampo(campo(0, "U", "TEXTO"), dados, dll), " \"TEXTO\" AS X3UNICODE");
    EXPECT_TRUE(dll);
    // Cleared by hand, so that the false below shows that a constant field does not raise the
    // flag.
    dll = false;
    EXPECT_EQ(MontarColunaCampo(campo(1, "C", "A", {}, 4, 1), dados, dll), " TRIM('A') AS X3");
    EXPECT_FALSE(dll);
}

TEST_F(MontarColunaCampoTest, AColumnTheDataQueryLacksIsAnErrorAndNamesCannotLeaveTheirQuotes) {
    bool dll = false;
    EXPECT_THROW(MontarColunaCampo(campo(0, "V", "peso"), dados, dll), sql::Error);  // exact name
    // The whole text is looked up as one column name and matches none.
    EXPECT_THROW(MontarColunaCampo(campo(0, "V", "PESO\" FROM DUAL --"), dados, dll), sql::Error);
    EXPECT_EQ(labels::identificadorSql("X\" || 1 || \""), "\"X\"\" || 1 || \"\"\"");
}

TEST_F(MontarColunaCampoTest, FieldsAreReadInRegisterThenFieldOrder) {
    // The ids run against the order values, so reading by id would give d, c, b, a. The fixo of
    // each field comes from its register.
    exec("insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) "
         "values (11, 9, 2, 1), (12, 9, 1, 0)");
    exec("insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
         "conteudo, tamanho, elimina_espaco_vazio) values (101, 11, 2, 'C', 'd', 3, 0), "
         "(102, 11, 1, 'C', 'c', 0, 1), (103, 12, 2, 'V', 'b', 0, 0), (104, 12, 1, 'C', 'a', 0, 0)");
    QStringList order;
    for (const auto& c : labels::lerCamposLayout("Data_Base", 9))
        order << QString("%1:%2:%3").arg(c.ordemRegistro).arg(c.conteudo).arg(c.fixo);
    EXPECT_EQ(order, QStringList({"1:a:0", "1:b:0", "2:c:1", "2:d:1"}));
}
