// The search dialogs' statement building: wrapping, marker clauses, predicates and title sorting.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dialogs/SearchPredicate.h"
#include "dialogs/SearchStatement.h"
#include "dialogs/TitleSort.h"

namespace dialogs {

// The statement is an envelope around the caller's text with two marker comments at the end. Each
// setter replaces what stands after its own marker, so the setters can be called repeatedly and in
// either order.
TEST(SearchStatement, WrapsTheCallerTextAndReplacesOnlyWhatFollowsTheMarkers) {
    // The caller's own text holds a marker-like comment: it must never be taken for ours.
    const QString caller = "select a, b from t\n/* Clausula WHERE */\nwhere a > 0";
    SearchStatement s(":/dialogs/pesquisa_envelope_ativo.sql", caller);
    EXPECT_EQ(s.text(), "SELECT T.*  FROM (\n" + caller + "\n) T \n/* Clausula WHERE */\n/* Clausula ORDER BY */");

    // ORDER BY is set before WHERE on purpose; the text must still come out with WHERE first.
    s.setOrderBy({"ORDER BY \"A\""});
    s.setWhere({"WHERE \"B\" = :PESQUISA_VALOR", "AND \"ATIVO\" = 1"});
    // One line replaces two, so the "AND" line of the first search must disappear as well.
    s.setWhere({"WHERE \"B\" <> :PESQUISA_VALOR"});  // a second search replaces the first
    EXPECT_EQ(s.text(), "SELECT T.*  FROM (\n" + caller +
                            "\n) T \n/* Clausula WHERE */\nWHERE \"B\" <> :PESQUISA_VALOR\n"
                            "/* Clausula ORDER BY */\nORDER BY \"A\"");
    s.setOrderBy({"ORDER BY \"B\""});
    EXPECT_TRUE(s.text().endsWith("/* Clausula ORDER BY */\nORDER BY \"B\""));
    // The quote in the searched text matters: it leaves out the marker comment, which also
    // contains ORDER BY.
    EXPECT_EQ(s.text().count("ORDER BY \""), 1);

    // This envelope has no T alias, and with no clause set the markers simply stay as comments.
    const SearchStatement plain(":/dialogs/pesquisa_envelope.sql", "select 1 x from dual");
    EXPECT_EQ(plain.text(), "SELECT * FROM (\nselect 1 x from dual\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */");
}

// Contendo, Iniciado and Finalizado become LIKE with the percent sign on both sides, after or
// before the value; the other operators pass through as they are. " ab'c " is trimmed, upper-cased
// and wrapped to %AB'C%. Its apostrophe needs no doubling because the value is bound, not written
// into the statement.
TEST(SearchPredicate, BindsTheTrimmedValueInTheCaseOfTheChoice) {
    struct Case {
        TCaixaPesquisa caixa;
        QString operador;
        QString texto;
        QString condition;
        QString value;
    } cases[] = {
        {TCaixaPesquisa::Maiusculas, "Contendo", " ab'c ", "WHERE Upper(\"DESCRICAO\") LIKE :PESQUISA_VALOR", "%AB'C%"},
        {TCaixaPesquisa::Maiusculas, "Iniciado", "ção", "WHERE Upper(\"DESCRICAO\") LIKE :PESQUISA_VALOR", "ÇÃO%"},
        {TCaixaPesquisa::Minusculas, "Finalizado", "AB", "WHERE Lower(\"DESCRICAO\") LIKE :PESQUISA_VALOR", "%ab"},
        {TCaixaPesquisa::Identico, "=", " Ab ", "WHERE \"DESCRICAO\" = :PESQUISA_VALOR", "Ab"},
        {TCaixaPesquisa::Identico, "<>", "x", "WHERE \"DESCRICAO\" <> :PESQUISA_VALOR", "x"},
        {TCaixaPesquisa::Maiusculas, ">=", "b", "WHERE Upper(\"DESCRICAO\") >= :PESQUISA_VALOR", "B"},
    };
    for (const auto& c : cases) {
        const TPredicado p = CondicaoPesquisa("DESCRICAO", c.caixa, c.operador, c.texto);
        EXPECT_EQ(p.text, c.condition) << c.operador.toStdString();
        EXPECT_EQ(p.value, c.value) << c.operador.toStdString();
    }
    // A column name can never end its quotes early.
    EXPECT_EQ(CondicaoPesquisa("A\"B", TCaixaPesquisa::Identico, "=", "1").text, "WHERE \"A\"\"B\" = :PESQUISA_VALOR");
    // The operator becomes part of the statement's text and cannot be bound like the value, so an
    // unknown one must throw.
    EXPECT_THROW(Predicado("; drop table t", "x"), std::invalid_argument);
}

// Each result is fed back in as the next input, so the text itself carries the current direction:
// unsorted, then ASC, DESC and ASC again.
TEST(TitleSort, ClickingOneTitleTogglesAscendingAndDescending) {
    QString s = "select codigo, descricao from item Where descricao like :WordSearch";
    s = statementSortedBy(s, "DESCRICAO");
    // The sorting also rewrites "Where" in lower case with a space added on both sides, hence the
    // double spaces.
    EXPECT_EQ(s, "select codigo, descricao from item  where  descricao like :WordSearch order by \"DESCRICAO\" ASC /* ORDER ASC */");
    s = statementSortedBy(s, "DESCRICAO");
    EXPECT_TRUE(s.endsWith(" order by \"DESCRICAO\" DESC /* ORDER DESC */")) << s.toStdString();
    s = statementSortedBy(s, "DESCRICAO");
    EXPECT_TRUE(s.endsWith(" order by \"DESCRICAO\" ASC /* ORDER ASC */")) << s.toStdString();
    // After three clicks there is still one clause of each kind, so the old ordering was replaced
    // and not added to.
    EXPECT_EQ(s.count("order by", Qt::CaseInsensitive), 1);
    EXPECT_EQ(s.count("where", Qt::CaseInsensitive), 1);
    // Another column starts ascending.
    EXPECT_TRUE(statementSortedBy(s, "CODIGO").endsWith(" order by \"CODIGO\" ASC /* ORDER ASC */"));
    // An order clause that is exactly the clicked column is dropped.
    EXPECT_EQ(statementSortedBy("select a from t ORDER BY \"A\"", "A"), "select a from t ");
}

}  // namespace dialogs
