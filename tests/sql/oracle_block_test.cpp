// PL/SQL blocks with local variables, SELECT ... INTO, IF and named exception handlers on the
// embedded engine: they give Oracle's results and errors, or refuse what they cannot run.
#include <gtest/gtest.h>

#include "support/SqlFixture.h"
#include "sql/Error.h"
#include "sql/sqlite/OracleDialect.h"

namespace {

// Base for the block tests. The helpers run a block through a real connection and then read back
// the name stored or the error raised, so the tests look at effects in the table rather than at
// parsed structure. gtest builds a new object for each test, so SetUp inserts its rows again each
// time.
class OracleBlock : public ::testing::Test {
protected:
    // Box 1 is the single match and box 2 is stored twice on purpose: selecting number 2 into a
    // variable finds too many rows, and a number without a box finds none.
    void SetUp() override {
        c_ = f_.open();
        c_->execute("insert into korva_pcp.caixa (numero, nome, peso) values (1, 'um', 1.5)");
        c_->execute("insert into korva_pcp.caixa (numero, nome, peso) values (2, 'dois', 2)");
        c_->execute("insert into korva_pcp.caixa (numero, nome, peso) values (2, 'outro dois', 3)");
    }
    // Joins the names in alphabetical order, so duplicates show up in the result: number 2 gives
    // "dois,outro dois" after SetUp, and a number without a box gives "".
    QString nome(int numero) {
        const auto rs = c_->execute("select nome from korva_pcp.caixa where numero = :n order by nome", {{"n", numero}});
        QStringList out;
        for (const auto& r : rs.rows) out << r[0].toString();
        return out.join(",");
    }
    // The message of the error the block raises, or "" when it runs.
    QString erro(const QString& block, const std::vector<sql::Param>& params = {}) {
        // Only sql::Error is turned into text; another exception type escapes and fails the test.
        try {
            c_->execute(block, params);
            return {};
        } catch (const sql::Error& e) {
            return e.message();
        }
    }
    SqlFixture f_;
    // Declared after f_, so this reference to the connection is released before the fixture object
    // is destroyed.
    std::shared_ptr<sql::Connection> c_;
};

// A block that copies a box's name into box 9 when it finds exactly one box with the number.
const char* const kCopia =
    "declare\n"
    "  v_nome varchar2(40);\n"
    "  v_peso number;\n"
    "begin\n"
    "  select nome, peso into v_nome, v_peso from korva_pcp.caixa where numero = :numero;\n"
    "  if v_peso > 2 then\n"
    "    insert into korva_pcp.caixa (numero, nome) values (9, 'pesada ' || v_nome);\n"
    "  elsif v_peso > 1 then\n"
    "    insert into korva_pcp.caixa (numero, nome) values (9, 'média ' || v_nome);\n"
    "  else\n"
    "    insert into korva_pcp.caixa (numero, nome) values (9, 'leve ' || v_nome);\n"
    "  end if;\n"
    "end;";

// One block meets one, no and two matching rows. Box 1 weighs 1.5, which fails "> 2" and passes ">
// 1", so the ELSIF branch stores 'média um'. In the two error cases the SELECT stops the block
// before the IF, and box 9 stays absent.
TEST_F(OracleBlock, SelectIntoGivesOneRowOrOraclesErrors) {
    const struct {
        int numero;
        const char* erro;   // start of the message, "" for none
        const char* caixa9;
    } casos[] = {
        {1, "", "média um"},
        {5, "ORA-01403: no data found", ""},
        {2, "ORA-01422: exact fetch returns more than requested number of rows", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        // Without this, the 'média um' stored by the first case would still be there when the
        // second case expects no box 9.
        c_->execute("delete from korva_pcp.caixa where numero = 9");
        EXPECT_EQ(erro(kCopia, {{"numero", c.numero}}), QString::fromUtf8(c.erro));
        EXPECT_EQ(nome(9), QString::fromUtf8(c.caixa9));
    }
}

// The doubled colon stands for a plain one, so "::=" reaches the engine as ":=" and is not taken
// for a parameter.
TEST_F(OracleBlock, IfTakesTheFirstTrueBranchAndNullIsFalse) {
    const char* block =
        "declare v_n number; begin\n"
        "  v_n ::= :valor;\n"
        "  if v_n is null then update korva_pcp.caixa set nome = 'nulo' where numero = 1;\n"
        "  elsif v_n > 10 then update korva_pcp.caixa set nome = 'grande' where numero = 1;\n"
        "  elsif v_n > 0 then update korva_pcp.caixa set nome = 'pequeno' where numero = 1;\n"
        "  end if;\n"
        "  if v_n = 5 then if v_n < 6 then update korva_pcp.caixa set peso = 5 where numero = 1; end if; end if;\n"
        "end;";
    // The order matters because the cases share one row. -1 makes each condition false and there
    // is no ELSE, so the name is still the 'pequeno' left by the case for 5. With 20 the first
    // true branch is "> 10", and the "> 0" branch after it is skipped.
    const struct {
        sql::Value valor;
        const char* nome;
    } casos[] = {{sql::Value(), "nulo"}, {20, "grande"}, {5, "pequeno"}, {-1, "pequeno"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c_->execute(block, {{"valor", c.valor}});
        EXPECT_EQ(nome(1), QString::fromUtf8(c.nome));
    }
    // Weight 5 comes from the nested IF, which is entered for the value 5 alone; the later -1
    // leaves it in place.
    EXPECT_EQ(c_->execute("select peso from korva_pcp.caixa where numero = 1").rows[0][0].toInt(), 5);
}

// A handled error keeps what the block did before the failure but skips the rest of the body, so
// 'depois' is not stored. An error that no handler names leaves the block and takes its changes
// with it.
TEST_F(OracleBlock, HandlersCatchTheirOwnExceptionAndKeepEarlierWork) {
    const QString handled =
        "declare v_nome varchar2(40); begin\n"
        "  update korva_pcp.caixa set nome = 'antes' where numero = 1;\n"
        "  select nome into v_nome from korva_pcp.caixa where numero = :numero;\n"
        "  update korva_pcp.caixa set nome = 'depois' where numero = 1;\n"
        "exception\n"
        "  when no_data_found then\n"
        "    insert into korva_pcp.caixa (numero, nome) values (9, 'sem caixa');\n"
        "end;";
    // no box: the handler runs and the update before the failure stays
    EXPECT_EQ(erro(handled, {{"numero", 7}}), QString());
    EXPECT_EQ(nome(1), "antes");
    EXPECT_EQ(nome(9), "sem caixa");
    // two boxes: TOO_MANY_ROWS is not handled, so the whole block is undone
    c_->execute("update korva_pcp.caixa set nome = 'um' where numero = 1");
    // The block had already set 'antes' when the SELECT failed, so finding 'um' again proves the
    // undo.
    EXPECT_TRUE(erro(handled, {{"numero", 2}}).startsWith("ORA-01422"));
    EXPECT_EQ(nome(1), "um");

    // Box 2 raises TOO_MANY_ROWS, which the first handler names through OR. WHEN OTHERS would
    // raise it again, so an empty error shows that just the first matching handler ran.
    const char* others =
        "declare v_nome varchar2(40); begin\n"
        "  select nome into v_nome from korva_pcp.caixa where numero = 2;\n"
        "exception\n"
        "  when no_data_found or too_many_rows then\n"
        "    update korva_pcp.caixa set nome = 'tratado' where numero = 1;\n"
        "  when others then raise;\n"
        "end;";
    EXPECT_EQ(erro(others), QString());
    EXPECT_EQ(nome(1), "tratado");
}

// The declared type decides the conversion at assignment: 2.6 into an integer rounds to 3, and
// text that is no number fails. The last two cases assign v to itself, which shows that the
// initial value was set before the body began.
TEST_F(OracleBlock, VariablesConvertAsOraclesDo) {
    const struct {
        const char* declaracao;
        const char* valor;
        const char* resultado;  // the name stored, or the start of the error
    } casos[] = {
        {"v varchar2(40)", "12.5", "12.5"},
        {"v number", "'7'", "7"},
        {"v integer", "2.6", "3"},
        {"v number", "'sete'", "ORA-06502"},
        {"v varchar2(40) ::= 'inicial'", "v", "inicial"},
        {"v varchar2(40) default 'padrao'", "v", "padrao"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.declaracao + std::string(" <- ") + c.valor);
        const QString block = QString("declare %1; begin v ::= %2; update korva_pcp.caixa set nome = v where numero = 1; end;")
                                  .arg(QString::fromUtf8(c.declaracao), QString::fromUtf8(c.valor));
        const QString e = erro(block);
        // "ORA-06502" is nine characters long, so left(9) compares the code and leaves out the
        // rest of the message.
        EXPECT_EQ(e.isEmpty() ? nome(1) : e.left(9), QString::fromUtf8(c.resultado));
    }
}

// These blocks go straight to the parser and not through the connection: the refusal must come
// before a statement could run, and its message must name the construct.
TEST_F(OracleBlock, RefusesWhatItCannotRunByName) {
    const struct {
        const char* block;
        const char* parte;
    } casos[] = {
        {"declare v korva_pcp.caixa.nome%type; begin null; end;", "variable type not supported"},
        {"declare cursor c is select 1 from dual; begin null; end;", "CURSOR"},
        {"declare v number not null ::= 1; begin null; end;", "NOT NULL"},
        {"declare v constant number ::= 1; begin null; end;", "CONSTANT"},
        {"declare e exception; begin null; end;", "exception"},
        {"declare v number; v number; begin null; end;", "declared twice"},
        {"begin null; exception when value_error then null; end;", "WHEN value_error"},
        {"begin null; exception when others then null; when no_data_found then null; end;", "after WHEN OTHERS"},
        {"declare v number; begin select numero bulk collect into v from korva_pcp.caixa; end;", "BULK"},
        {"declare v number; begin select numero from korva_pcp.caixa; end;", "without INTO"},
        {"begin if 1 = 1 then null; end; end;", "END IF"},
        {"begin update korva_pcp.caixa set nome = 'x' returning numero into :n; end;", "RETURNING"},
        {"declare v number; begin for r in (select 1 from dual) loop null; end loop; end;", "FOR"},
    };
    for (const auto& c : casos) {
        try {
            sql::oracle::parseBlock(QString::fromUtf8(c.block));
            // Reached when parsing succeeds; without it, a block wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.block;
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.parte))) << c.block << ": " << e.message().toStdString();
        }
    }
}

// These blocks are refused on execution. ORA-00913 is two selected values for one variable, and
// ORA-00947 is one value for two variables.
TEST_F(OracleBlock, RefusesAtRunTimeWhatOracleWouldResolveOtherwise) {
    const struct {
        const char* block;
        const char* parte;
    } casos[] = {
        // Oracle takes the column, not the variable: the engine refuses instead of guessing
        {"declare nome varchar2(40) ::= 'x'; begin update korva_pcp.caixa set peso = 0 where nome = nome; end;",
         "the variable nome has the name of a column"},
        {"begin v_nada ::= 1; end;", "PLS-00201"},
        {"begin select 1 into v_nada from dual; end;", "PLS-00201"},
        {"declare a number; begin select 1, 2 into a from dual; end;", "ORA-00913"},
        {"declare a number; b number; begin select 1 into a, b from dual; end;", "ORA-00947"},
        {"begin raise; end;", "RAISE"},
    };
    for (const auto& c : casos) {
        // The second erro() call sits in the failure message, which gtest evaluates only when the
        // check fails, so a passing case runs its block once.
        EXPECT_TRUE(erro(c.block).contains(QString::fromUtf8(c.parte))) << c.block << ": " << erro(c.block).toStdString();
    }
    // a refused block changed nothing
    EXPECT_EQ(c_->execute("select count(*) from korva_pcp.caixa where peso = 0").rows[0][0].toInt(), 0);
}

}  // namespace
