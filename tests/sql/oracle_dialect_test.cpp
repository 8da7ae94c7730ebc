/*
 * Checks the rewriting of Oracle SQL into SQLite SQL and the splitting of anonymous PL/SQL blocks
 * into steps. Most translation tests are tables of source and expected text that go through
 * expectTranslations, which compares the exact output, spaces included, and the parameter list.
 * Block tests call parseBlock, which has three outcomes: a parsed block, an empty result for text
 * that is not a block, or an sql::Error for a block it refuses. One test runs translated text on
 * an in-memory SQLite database to check its meaning as well as its form. The tests share no state
 * and can run in any order.
 */
#include "sql/sqlite/OracleDialect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>

#include "sql/Error.h"

// Kept at global scope, beside QString, so that gtest finds it by argument-dependent lookup and
// prints readable text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace sql::oracle;

// params lists the expected names in placeholder order: the first belongs to ?1, the second to ?2.
// A case without parameters can leave it out and so expects an empty list.
struct Case {
    const char* oracle;
    const char* sqlite;
    QStringList params = {};
};

// Also requires that a translated statement is not marked as a no-op, so this helper does not suit
// session statements.
void expectTranslations(const std::vector<Case>& cases, const DialectOptions& options = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        const Translation t = translate(QString::fromUtf8(c.oracle), options);
        EXPECT_EQ(t.sql, QString::fromUtf8(c.sqlite));
        EXPECT_EQ(t.params, c.params);
        EXPECT_FALSE(t.noOp);
    }
}

// A parameter gets its number at its first appearance, and names match without regard to case, so
// :Empresa and :EMPRESA share ?1. Digits are names too: ":2, :1, :2" gives ?1, ?2, ?1 with the
// names 2 and 1. A doubled colon becomes a single literal one and starts no parameter, while a
// colon followed by a space is left alone.
TEST(OracleDialect, NumbersParametersByDistinctName) {
    expectTranslations({
        {"select * from t where a = :Empresa and b = :EMPRESA and c = :x",
         "select * from t where a = ?1 and b = ?1 and c = ?2", {"EMPRESA", "X"}},
        {"select :2, :1, :2 from dual", "select ?1, ?2, ?1 from dual", {"2", "1"}},
        {"pkg.v ::= :valor", "pkg.v := ?1", {"VALOR"}},
        {"select a::text, b : c from t", "select a:text, b : c from t"},
    });
}

// A neighbouring dot makes the word part of a qualified name, and a following parenthesis makes it
// a call already, so both stay unchanged. Date arithmetic is wrapped as a whole, giving
// odate(sysdate() - 1), while SYSDATE standing alone becomes just the call.
TEST(OracleDialect, ReplacesBareUserAndSysdate) {
    expectTranslations({
        {"select user, SysDate - 1 from dual", "select oracle_user(), odate(sysdate() - 1) from dual"},
        {"select user \"USER\" from dual", "select oracle_user() \"USER\" from dual"},
        {"select t.user, t.sysdate, sysdate.x from t", "select t.user, t.sysdate, sysdate.x from t"},
        {"select sysdate(), user () from dual", "select sysdate(), user () from dual"},
        {"insert into t (usuario, data) values (USER, SYSDATE)",
         "insert into t (usuario, data) values (oracle_user(), sysdate())"},
    });
}

// The sequence name becomes a lower-case text argument, so differently written references reach
// the same sequence. Reading currval leaves drawsSequence false because it does not advance the
// sequence.
TEST(OracleDialect, RewritesSequenceReads) {
    const struct {
        const char* oracle;
        const char* sqlite;
        bool draws;
    } cases[] = {
        {"select korva_pcp.sq_numero_caixa.nextval id from dual",
         "select nextval('korva_pcp.sq_numero_caixa') id from dual", true},
        {"SELECT KORVA_PCP.SQ_LOTE_SEPARACAO.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT nextval('korva_pcp.sq_lote_separacao') SEQUENCIAL FROM DUAL", true},
        {"select Sq_Local.NextVal from dual", "select nextval('sq_local') from dual", true},
        {"select korva.sq_x.currval from dual", "select currval('korva.sq_x') from dual", false},
        {"select 'korva.sq_x.nextval' from dual", "select 'korva.sq_x.nextval' from dual", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        const Translation t = translate(c.oracle);
        EXPECT_EQ(t.sql, c.sqlite);
        EXPECT_EQ(t.drawsSequence, c.draws);
    }
}

// The parts are joined with double underscores because a SQLite function name cannot be qualified
// by a schema. A packaged routine named without parentheses gains "()", as SQLite needs them for a
// call. A dotted name before a parenthesis is not enough to make a routine: a table followed by
// its column list in INSERT or CREATE INDEX looks the same and must stay as it is.
TEST(OracleDialect, TurnsPackagedRoutinesIntoFunctions) {
    expectTranslations({
        {"select KORVA.PKG_KORVA.Get_Empresa from dual", "select korva__pkg_korva__get_empresa() from dual"},
        {"select KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(:id) from dual",
         "select korva_ven__pkg_layout_exp__setar_data_utilizacao(?1) from dual", {"ID"}},
        {"select korva.set_nls_parameters() from dual", "select korva__set_nls_parameters() from dual"},
        {"select outro.pacote.funcao (1) from dual", "select outro__pacote__funcao (1) from dual"},
        // Not routines: alias.function, schema.table.column, schema.table, table definitions.
        {"select x.f(1), a.b from t x", "select x.f(1), a.b from t x"},
        {"select KORVA_MAT.MATERIAL.ID_LAYOUT_EXP from KORVA_MAT.MATERIAL",
         "select KORVA_MAT.MATERIAL.ID_LAYOUT_EXP from KORVA_MAT.MATERIAL"},
        {"insert into korva_pcp.segunda_via (id, estacao) values (1, 'x')",
         "insert into korva_pcp.segunda_via (id, estacao) values (1, 'x')"},
        {"create index korva.ix on korva.t (a)", "create index korva.ix on korva.t (a)"},
    });
}

// SQLite's temp schema belongs to one connection, so rows in these tables are not visible to
// others. The option holds lower-case schema.table names, yet KORVA.CLAUSULA_IN still matches; a
// table not listed, such as korva.outra, keeps its schema even in the same FROM.
TEST(OracleDialect, MovesPrivateTablesToTemp) {
    DialectOptions options;
    options.privateTables = {"korva.clausula_in", "korva.korva_session"};
    expectTranslations(
        {
            {"DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM temp.clausula_in WHERE CHAVE = ?1",
             {"CHAVE"}},
            {"insert into korva.korva_session (name, value) values (:n, :v)",
             "insert into temp.korva_session (name, value) values (?1, ?2)", {"N", "V"}},
            {"select c.valor from korva.clausula_in c, korva.outra o",
             "select c.valor from temp.clausula_in c, korva.outra o"},
        },
        options);
}

// Oracle treats '' as NULL and SQLite does not, so the empty literal is replaced; '''' is a text
// holding one quote and must survive. A closing semicolon is dropped when it ends a single
// statement, even with a comment after it, but two statements in one text keep theirs. FETCH FIRST
// ROW without a count means one row.
TEST(OracleDialect, RewritesStatementForms) {
    expectTranslations({
        {"DELETE korva.x WHERE a = :a", "DELETE FROM korva.x WHERE a = ?1", {"A"}},
        {"delete from korva.x", "delete from korva.x"},
        {"select a from t order by a fetch first 5 rows only", "select a from t order by a NULLS LAST LIMIT 5"},
        {"select a from t FETCH NEXT :n ROW ONLY", "select a from t LIMIT ?1", {"N"}},
        {"select a from t fetch first row only", "select a from t LIMIT 1"},
        {"update t set a = '' where b = '''' and c = ''", "update t set a = NULL where b = '''' and c = NULL"},
        {"select 1 from dual;", "select 1 from dual"},
        {"select 1 from dual ; -- fim", "select 1 from dual  -- fim"},
        {"select 1; select 2;", "select 1; select 2;"},
    });
}

// SQLite's || gives NULL when one operand is NULL, whereas Oracle reads that operand as empty
// text, hence the function call. A chain is flattened into one call, but a parenthesised part
// keeps a call of its own. In "a || b + c || d" the plus breaks the chain: a and b are joined
// first, c is added, and the sum is joined with d. SQLite would bind || more tightly than the
// plus.
TEST(OracleDialect, WrapsConcatenationChains) {
    expectTranslations({
        {"select a || b || 'c' from t", "select oconcat(a, b, 'c') from t"},
        {"select t.a||:p||sysdate from t", "select oconcat(t.a, ?1, sysdate()) from t", {"P"}},
        {"select nvl(a, 'x') || to_char(b, '000') || korva.sq.nextval from t",
         "select oconcat(nvl(a, 'x'), to_char(b, '000'), nextval('korva.sq')) from t"},
        {"select 'a' || (b || c) || d from t", "select oconcat('a', (oconcat(b, c)), d) from t"},
        {"select f(a || b) from t", "select f(oconcat(a, b)) from t"},
        {"select case when a = 1 then 'x' || a else 'y' end || 'z' from t",
         "select oconcat(case when a = 1 then oconcat('x', a) else 'y' end, 'z') from t"},
        {"select cast(a as varchar(10)) || -b || \"Q\" from t",
         "select oconcat(cast(a as varchar(10)), -b, \"Q\") from t"},
        // "||" ranks with binary "+" and "-", left to right, and below "*".
        {"select -a || b, x - a || b from t", "select oconcat(-a, b), oconcat(x - a, b) from t"},
        {"select case when x then 1 end - a || b from t", "select oconcat(case when x then 1 end - a, b) from t"},
        {"select a || b - x, a * 2 || b * c, a || b + c || d from t",
         "select oconcat(a, b) - x, oconcat(a * 2, b * c), oconcat(oconcat(a, b) + c, d) from t"},
        {"select a || b / c from t", "select oconcat(a, odiv(b , c)) from t"},
        {"select 'a' || '' from t where (a) || 'x' = b", "select oconcat('a', NULL) from t where oconcat((a), 'x') = b"},
        {"select a /* x */ || b -- y\n || c from t", "select oconcat(a /* x */, b -- y\n, c) from t"},
    });
}

// SQLite gives 0 for 1/2 between integers where Oracle gives 0.5, so the operator cannot pass
// through unchanged. The left operand takes in what precedes it at the same rank: a / b / c nests
// to the left, so 8 / 4 / 2 means 1 and not 4. The slash becomes a comma and the spaces around it
// stay, which explains "a , b" in the expected text. An OVER clause or a CASE ... END belongs
// whole to its operand.
TEST(OracleDialect, DivisionKeepsPrecedenceAndAssociativity) {
    expectTranslations({
        {"select a/b from t", "select odiv(a,b) from t"},
        {"select a * b / c * d from t", "select odiv(a * b , c) * d from t"},
        {"select a / b / c from t", "select odiv(odiv(a , b) , c) from t"},
        {"select -a/-b, x - a/b from t", "select odiv(-a,-b), x - odiv(a,b) from t"},
        {"select (a + b)/c from t", "select odiv((a + b),c) from t"},
        {"select a / (b / c) from t", "select odiv(a , (odiv(b , c))) from t"},
        {"select x / (select max(y) / 2 from u) from t", "select odiv(x , (select odiv(max(y) , 2) from u)) from t"},
        {"select f(a / b, c) / t.d from t", "select odiv(f(odiv(a , b), c) , t.d) from t"},
        {"select case when a > 0 then b / a end / 2 from t",
         "select odiv(case when a > 0 then odiv(b , a) end , 2) from t"},
        {"select sum(a) over (partition by b) / 2 from t", "select odiv(sum(a) over (partition by b) , 2) from t"},
        {"select :p / korva.s.nextval from t", "select odiv(?1 , nextval('korva.s')) from t", {"P"}},
        {"select 'a' || b / c || d from t", "select oconcat('a', odiv(b , c), d) from t"},
        {"select count(*) * 2, t.*, a * b from t", "select count(*) * 2, t.*, a * b from t"},
        {"select a /* x */ / -- y\n b from t", "select odiv(a /* x */ , -- y\n b) from t"},
        {"select '1/2', \"a/b\" from t -- 1/2", "select '1/2', \"a/b\" from t -- 1/2"},
    });
}

// SQLite treats NULL as the smallest value and Oracle as the largest, so an ascending item needs
// NULLS LAST and a descending one NULLS FIRST. The addition goes at the end of each item, before a
// comma, a closing parenthesis, a window frame, FOR UPDATE or a trailing comment. Commas inside
// f(a, b) do not end an item, and a placement already written is kept.
TEST(OracleDialect, OrderByItemsSortNullsAsOracle) {
    expectTranslations({
        {"select a from t order by a", "select a from t order by a NULLS LAST"},
        {"select a from t order by a desc, b asc, 1",
         "select a from t order by a desc NULLS FIRST, b asc NULLS LAST, 1 NULLS LAST"},
        {"select a from t order by a nulls first, b desc nulls last", "select a from t order by a nulls first, b desc nulls last"},
        {"select a from t order by f(a, b) desc for update", "select a from t order by f(a, b) desc NULLS FIRST for update"},
        {"select a from (select a from t order by a) order by 1 /* x */",
         "select a from (select a from t order by a NULLS LAST) order by 1 NULLS LAST /* x */"},
        {"select rank() over (partition by a order by b desc) from t",
         "select rank() over (partition by a order by b desc NULLS FIRST) from t"},
        {"select sum(a) over (order by b rows between 1 preceding and current row) from t",
         "select sum(a) over (order by b NULLS LAST rows between 1 preceding and current row) from t"},
        {"select 'order by a' from t", "select 'order by a' from t"},
    });
}

// The text packs triggers of the other rewrites into places where they are plain characters, so
// the output must equal the input. The quoted "sysdate" is not replaced, but it is still recorded
// as a quoted name.
TEST(OracleDialect, NeverTouchesLiteralsQuotedNamesOrComments) {
    const char* text =
        "select 'a || b', 'user', ':x', '::', 'korva.sq.nextval', '--', \"sysdate\" "
        "from dual -- user || :y :: delete x\n/* fetch first 1 rows only ''; */";
    const Translation t = translate(text);
    EXPECT_EQ(t.sql, text);
    EXPECT_TRUE(t.params.isEmpty());
    EXPECT_EQ(t.quotedIdentifiers, QSet<QString>{"sysdate"});
}

// Names are recorded without their quotes and with their case kept, for column and table aliases
// alike.
TEST(OracleDialect, RecordsQuotedNames) {
    const Translation t = translate("select a \"Nome\", b \"USER\" from t \"T\"");
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(t.quotedIdentifiers, (QSet<QString>{"Nome", "USER", "T"}));
}

// The decision depends on how the statement begins: an UPDATE that contains "set role" further on
// is still a real statement.
TEST(OracleDialect, SessionStatementsAreNoOps) {
    for (const char* text : {"SET ROLE ALL", "alter session set nls_date_format = 'dd/mm/yyyy'"})
        EXPECT_TRUE(translate(text).noOp) << text;
    EXPECT_FALSE(translate("update t set role = 1").noOp);
}

// Text that cannot be tokenised, parentheses that do not pair, the old outer join mark and an
// operator lacking an operand must raise an error instead of giving half-translated SQL. In "a ||
// from t" the keyword FROM does not count as the right operand.
TEST(OracleDialect, RejectsWhatItCannotTranslate) {
    const struct {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"select 'abc from dual", "Unterminated text literal"},
        {"select \"abc from dual", "Unterminated quoted name"},
        {"select 1 /* abc", "Unterminated comment"},
        {"select f(a from dual", "Unbalanced parentheses"},
        {"select a) from dual", "Unbalanced parentheses"},
        {"select 1 from a, b where a.x = b.x(+)", "(+)"},
        {"select 1 from a, b where a.x = b.x ( + )", "(+)"},
        {"select || a from t", "||"},
        {"select a || from t", "||"},
        {"select a / from t", "/"},
        {"select / a from t", "/"},
    };
    for (const auto& c : cases) {
        try {
            translate(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(c.messagePart)) << c.text << ": " << e.message().toStdString();
            // The error must carry the text as the caller wrote it, not a partly rewritten form.
            EXPECT_EQ(e.statement(), c.text);
        }
    }
}

// The name must agree with the one translate writes for a routine call, or a function registered
// under it would not be found.
TEST(OracleDialect, RoutineFunctionNameJoinsLowerCaseParts) {
    EXPECT_EQ(routineFunctionName("korva_pcp.pkg_x.incluir"), "korva_pcp__pkg_x__incluir");
    EXPECT_EQ(routineFunctionName("KORVA.SET_NLS_PARAMETERS"), "korva__set_nls_parameters");
}

// Oracle's || keeps NULL as empty text; checks that the rewritten text parses in SQLite with
// the meaning Oracle gives it.
void oconcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    // sqlite3_value_text returns a null pointer for SQL NULL, which is skipped and so adds
    // nothing. Numbers arrive converted to text.
    for (int i = 0; i < argc; ++i)
        if (const unsigned char* text = sqlite3_value_text(argv[i])) out += reinterpret_cast<const char*>(text);
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because out is destroyed
    // when the function returns.
    sqlite3_result_text(ctx, out.c_str(), int(out.size()), SQLITE_TRANSIENT);
}

// The statements have no FROM because this bare database has no dual table. In the third case the
// pieces are 'n', '-1' and the sum 5, giving "n-15": the minus belongs to the 1 and the
// parentheses are worked out before joining.
TEST(OracleDialect, ConcatenationRunsOnSqliteWithOracleMeaning) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The argument count -1 accepts any number of arguments, which flattened chains of different
    // lengths need.
    sqlite3_create_function(db, "oconcat", -1, SQLITE_UTF8, nullptr, oconcat, nullptr, nullptr);
    const struct {
        const char* oracle;
        const char* value;
    } cases[] = {
        {"select 'a' || null || 'b'", "ab"},
        {"select 'a' || '' || (case when 1 = 2 then 'x' end) || 'b'", "ab"},
        {"select 'n' || -1 || (2 + 3)", "n-15"},
        {"select coalesce('x' || upper('y') || (null || 'z'), '?')", "xYz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        // Held in a named variable so that the pointer from constData() stays valid while the
        // statement is prepared.
        const QByteArray sql = translate(c.oracle).sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), c.value);
        // The column text belongs to the statement, so it is compared before this call. Finalizing
        // here also lets sqlite3_close succeed, since it refuses while statements are open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// Blocks.

struct Step {
    BlockStep::Kind kind;
    QString text = {};
    QString variable = {};
    bool operator==(const Step&) const = default;
};

// Copies just the three fields under test, so that two lists can be compared with ==.
std::vector<Step> steps(const std::vector<BlockStep>& in) {
    std::vector<Step> out;
    for (const BlockStep& s : in) out.push_back({s.kind, s.text, s.variable});
    return out;
}

// Placed in the namespace of Step, where gtest's lookup finds it when a list differs.
void PrintTo(const Step& s, std::ostream* os) {
    *os << "{" << s.kind << ", \"" << s.text.toStdString() << "\", \"" << s.variable.toStdString() << "\"}";
}

// Semicolons inside literals and comments do not end a step: 'sem; motivo' stays in its
// assignment, and "-- apaga; sai" disappears with its comment. Step texts are trimmed but not
// translated, so :empresa keeps its name. Both "::=" and ":=" assign. The final END may lack its
// semicolon, and a closing "/" line is accepted.
TEST(OracleDialect, ParsesAnonymousBlocks) {
    const struct {
        const char* text;
        std::vector<Step> body;
        bool hasHandler;
        std::vector<Step> handler;
    } cases[] = {
        {"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
         {{BlockStep::Call, "KORVA.PKG_KORVA.SET_EMPRESA(:empresa)"}}, false, {}},
        {" begin \n  KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO( :id_layout_exp );\n end; ",
         {{BlockStep::Call, "KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO( :id_layout_exp )"}}, false, {}},
        {"/* tag */ BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;\n/\n",
         {{BlockStep::Call, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia"}}, false, {}},
        {"begin\n"
         "  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;\n"
         "  korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao := nvl(:motivo, 'sem; motivo');\n"
         "  delete korva_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada; -- apaga; sai\n"
         "  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;\n"
         "exception\n  when others then\n"
         "  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;\n"
         "  raise;\n"
         "end;",
         {{BlockStep::Assignment, "1", "korva_pcp.pkg_lote_entrada.v_cancelando_impressao"},
          {BlockStep::Assignment, "nvl(:motivo, 'sem; motivo')", "korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao"},
          {BlockStep::Statement, "delete korva_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada"},
          {BlockStep::Assignment, "0", "korva_pcp.pkg_lote_entrada.v_cancelando_impressao"}},
         true,
         {{BlockStep::Assignment, "0", "korva_pcp.pkg_lote_entrada.v_cancelando_impressao"}, {BlockStep::Raise}}},
        {"BEGIN UPDATE KORVA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0 WHERE ID = :id;\n"
         "DELETE FROM korva_pcp.conta_corrente_lote WHERE id = (SELECT MAX(id) FROM x WHERE a = ';');\n"
         "insert into t (a) values ('END;'); NULL; COMMIT WORK; END",
         {{BlockStep::Statement, "UPDATE KORVA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0 WHERE ID = :id"},
          {BlockStep::Statement,
           "DELETE FROM korva_pcp.conta_corrente_lote WHERE id = (SELECT MAX(id) FROM x WHERE a = ';')"},
          {BlockStep::Statement, "insert into t (a) values ('END;')"},
          {BlockStep::Null},
          {BlockStep::Commit}},
         false,
         {}},
        {"begin commit; end;", {{BlockStep::Commit}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto block = parseBlock(QString::fromUtf8(c.text));
        // Must stop the test when it fails, because the lines below dereference the optional.
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(steps(block->body), c.body);
        EXPECT_EQ(block->hasHandler, c.hasHandler);
        EXPECT_EQ(steps(block->handler), c.handler);
    }
}

// An empty result, not an error, lets plain SQL and transaction control through. BEGIN alone, with
// a semicolon or with TRANSACTION or IMMEDIATE starts a transaction in SQLite, so the word by
// itself does not make a block; "beginning" merely starts with the same letters, and a "begin" in
// a comment is ignored.
TEST(OracleDialect, LeavesOtherTextsToTheStatementPath) {
    for (const char* text : {"", "select 1 from dual", "  -- begin\n select 1 from dual",
                             "beginning := 1", "BEGIN", "BEGIN;", "begin transaction", "BEGIN IMMEDIATE"})
        EXPECT_FALSE(parseBlock(text).has_value()) << text;
}

// Once a text is recognised as a block, what cannot be run is an error and no longer falls back to
// plain SQL: "begin null;" complains about the missing END, while "BEGIN;" alone is left to the
// other path. Leftovers count as well, such as "+ 2" after a call or a SELECT after END.
TEST(OracleDialect, RejectsBlocksTheEmbeddedEngineCannotRun) {
    const struct {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"BEGIN BEGIN NULL; END; END;", "BEGIN"},
        {"DECLARE CURSOR c IS SELECT 1 FROM dual; BEGIN NULL; END;", "CURSOR"},
        {"begin case when :a = 1 then null; end case; end;", "CASE"},
        {"begin loop null; end loop; end;", "LOOP"},
        {"begin rollback; end;", "ROLLBACK"},
        {"begin null; exception when zero_divide then null; end;", "WHEN zero_divide"},
        {"begin select a into pkg.b from t; end;", "INTO"},
        {"begin raise my_error; end;", "raise my_error"},
        {"begin pkg.p(1; end;", "parentheses"},
        {"begin pkg.p(1) + 2; end;", "pkg.p(1) + 2"},
        {"begin null; end; select 1 from dual", "after END"},
        {"begin null;", "END"},
        {"begin pkg.p('x); end;", "literal"},
    };
    for (const auto& c : cases) {
        try {
            parseBlock(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(c.messagePart)) << c.text << ": " << e.message().toStdString();
        }
    }
}

}  // namespace
