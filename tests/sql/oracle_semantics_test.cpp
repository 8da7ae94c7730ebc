// Statements run through the embedded engine give Oracle's results, or Oracle's error: numbers,
// dates, ordering and names, checked on a connection as the program opens it.
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <vector>

#include "sql/Error.h"
#include "support/SqlFixture.h"

namespace {

using Number = std::optional<double>;  // nullopt: NULL

sql::ResultSet run(sql::Connection& c, const QString& s, const std::vector<sql::Param>& p = {}) {
    return c.execute(s, p);
}

// First column of every row, as numbers (NULL as nullopt).
std::vector<Number> column(const sql::ResultSet& rs) {
    std::vector<Number> out;
    for (const auto& row : rs.rows) out.push_back(row[0].isNull() ? Number{} : Number{row[0].toDouble()});
    return out;
}

class OracleSemantics : public ::testing::Test {
protected:
    void SetUp() override { c_ = f_.open(); }

    Number value(const QString& sql, const std::vector<sql::Param>& p = {}) {
        const auto rs = run(*c_, sql, p);
        if (rs.rows.size() != 1) {
            ADD_FAILURE() << sql.toStdString() << " gave " << rs.rows.size() << " rows";
            return {};
        }
        return rs.rows[0][0].isNull() ? Number{} : Number{rs.rows[0][0].toDouble()};
    }

    QString errorOf(const QString& sql, const std::vector<sql::Param>& p = {}) {
        try {
            run(*c_, sql, p);
        } catch (const sql::Error& e) {
            return e.message();
        }
        ADD_FAILURE() << sql.toStdString() << " did not fail";
        return {};
    }

    SqlFixture f_;
    std::shared_ptr<sql::Connection> c_;
};

TEST_F(OracleSemantics, DivisionIsRealDivision) {
    const struct {
        const char* sql;
        Number expected;
        std::vector<sql::Param> params = {};
    } cases[] = {
        {"select 7/2 from dual", 3.5},
        {"select 6/2 from dual", 3},
        {"select 1/4 from dual", 0.25},
        {"select 2*7/4 from dual", 3.5},
        {"select 7/2*2 from dual", 7},
        {"select 7/2/2 from dual", 1.75},
        {"select 7 / -2 from dual", -3.5},
        {"select -7/2 from dual", -3.5},
        {"select 1 + 7/2 - 1 from dual", 3.5},
        {"select (1 + 6)/2 from dual", 3.5},
        {"select 7/(1 + 1) from dual", 3.5},
        {"select 7 / (select 2 from dual) from dual", 3.5},
        {"select 7 / nvl(null, 2) from dual", 3.5},
        {"select 7 / /* dois */ 2 from dual", 3.5},
        {"select 7 / -- dois\n 2 from dual", 3.5},
        {"select 14 / (7 / 2) from dual", 4},
        {"select case when 1 = 1 then 7 end / case when 1 = 1 then 2 end from dual", 3.5},
        {"select :a / :b from dual", 3.5, {{"a", 7}, {"b", 2}}},
        {"select 7 / '2' from dual", 3.5},
        // NULL divides to NULL, as in Oracle.
        {"select 1 / null from dual", std::nullopt},
        {"select null / 0 from dual", std::nullopt},
        {"select 1 / :b from dual", std::nullopt, {{"b", sql::Value()}}},
        // The plan with its tolerance (order item completion).
        {"select 25 + ((25 * nvl(10, 0))/100) from dual", 27.5},
        {"select 25 + ((25 * nvl(null, 0))/100) from dual", 25},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(value(k.sql, k.params), k.expected);
    }
}

TEST_F(OracleSemantics, DivisionOverColumnsAndUntouchedTexts) {
    run(*c_, "insert into korva_pcp.caixa (numero, peso) values (7, 2), (9, 4)");
    EXPECT_EQ(column(run(*c_, "select c.numero / c.peso from korva_pcp.caixa c order by 1")),
              (std::vector<Number>{2.25, 3.5}));
    EXPECT_EQ(column(run(*c_, "select sum(numero) / count(*) from korva_pcp.caixa")), (std::vector<Number>{8}));
    EXPECT_EQ(column(run(*c_, "select sum(numero) / count(*) from korva_pcp.caixa where numero < 0")),
              (std::vector<Number>{std::nullopt}));
    // An order item's plan with its tolerance: 25 boxes and 10 % close at 27.5.
    run(*c_, "insert into korva_pcp.caixa (numero, peso) values (25, 10), (25, null)");
    EXPECT_EQ(column(run(*c_,
                         "select c.numero + ((c.numero * nvl(c.peso, 0))/100) from korva_pcp.caixa c "
                         "where c.numero = 25 order by 1")),
              (std::vector<Number>{25, 27.5}));
    const auto rs = run(*c_, "select '7/0' t, 7 \"a/b\" /* 1/0 */ from dual -- 1/0");
    EXPECT_EQ(rs.rows[0][0].toString(), "7/0");
    EXPECT_EQ(rs.columns[1].name, "a/b");
}

TEST_F(OracleSemantics, DivisionByZeroRaisesOraclesError) {
    const struct {
        const char* sql;
        std::vector<sql::Param> params = {};
    } cases[] = {
        {"select 1/0 from dual"},
        {"select 1/0.0 from dual"},
        {"select 0/0 from dual"},
        {"select 7/(2 - 2) from dual"},
        {"select 1 + 7 / -0 from dual"},
        {"select 1/:z from dual", {{"z", 0}}},
        {"select count(*) from dual where 1/0 > 1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_TRUE(errorOf(k.sql, k.params).contains("ORA-01476: divisor is equal to zero"));
    }
    // An update that divides by zero changes nothing.
    run(*c_, "insert into korva_pcp.caixa (numero, peso) values (1, 0)");
    EXPECT_TRUE(errorOf("update korva_pcp.caixa set numero = numero / peso").contains("ORA-01476"));
    EXPECT_EQ(value("select numero from korva_pcp.caixa"), 1);
}

TEST_F(OracleSemantics, NullsSortLastAscendingAndFirstDescending) {
    run(*c_,
        "insert into korva_pcp.caixa (numero, nome) values (2, 'b'), (null, 'n'), (1, 'a'), (3, null)");
    const Number N;
    const struct {
        const char* sql;
        std::vector<Number> expected;
    } cases[] = {
        {"select numero from korva_pcp.caixa order by numero", {1, 2, 3, N}},
        {"select numero from korva_pcp.caixa order by numero asc", {1, 2, 3, N}},
        {"select numero from korva_pcp.caixa order by numero desc", {N, 3, 2, 1}},
        {"select numero from korva_pcp.caixa order by 1", {1, 2, 3, N}},
        {"select numero from korva_pcp.caixa order by 1 DESC", {N, 3, 2, 1}},
        {"select numero from korva_pcp.caixa order by numero nulls first", {N, 1, 2, 3}},
        {"select numero from korva_pcp.caixa order by numero desc nulls last", {3, 2, 1, N}},
        {"select numero from korva_pcp.caixa c order by nvl(c.numero, 9) desc, numero", {N, 3, 2, 1}},
        {"select numero from korva_pcp.caixa order by nome desc, numero", {3, N, 2, 1}},
        {"select numero from korva_pcp.caixa order by nome, numero /* fim */", {1, 2, N, 3}},
        {"select numero from korva_pcp.caixa order by numero fetch first 2 rows only", {1, 2}},
        {"select numero from korva_pcp.caixa order by numero desc fetch first 1 rows only", {N}},
        {"select numero from (select numero from korva_pcp.caixa order by numero fetch first 3 rows only) "
         "order by numero desc",
         {3, 2, 1}},
        {"select numero from korva_pcp.caixa where nome in (select nome from korva_pcp.caixa order by numero) "
         "order by numero",
         {1, 2, N}},
        {"select numero from korva_pcp.caixa union all select null from dual order by 1", {1, 2, 3, N, N}},
        {"select numero from (select numero, row_number() over (order by numero) r from korva_pcp.caixa) "
         "order by r",
         {1, 2, 3, N}},
        {"select numero from (select numero, row_number() over (partition by 1 order by numero desc) r "
         "from korva_pcp.caixa) order by r",
         {N, 3, 2, 1}},
        {"select numero from korva_pcp.caixa order by numero;", {1, 2, 3, N}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(column(run(*c_, k.sql)), k.expected);
    }
    // A text that merely holds the words stays as written.
    EXPECT_EQ(run(*c_, "select 'order by x' t from dual").rows[0][0].toString(), "order by x");
}

TEST_F(OracleSemantics, DoubleQuotesNameColumnsAndNeverMakeTexts) {
    run(*c_, "insert into korva_pcp.caixa (numero, nome) values (1, 'NOPE')");
    for (const char* sql : {"select \"NOPE\" from dual", "select numero from korva_pcp.caixa where nome = \"NOPE\"",
                            "update korva_pcp.caixa set nome = \"x\"", "select nvl(null, \"x\") from dual"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(errorOf(sql).contains("ORA-00904")) << errorOf(sql).toStdString();
    }
    // A quoted name that is a column still reads it.
    EXPECT_EQ(value("select c.\"numero\" from korva_pcp.caixa c where \"nome\" = 'NOPE'"), 1);
}

TEST_F(OracleSemantics, ConcatenationRanksWithPlusAndMinusBelowTimes) {
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        {"select 5 - 2 || 'x' from dual", "3x"},
        {"select 2 * 3 || 1 from dual", "61"},
        {"select 'a' || 7 / 2 from dual", "a3.5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(run(*c_, k.sql).rows.at(0)[0].toString(), k.text);
    }
}

TEST_F(OracleSemantics, DateArithmeticKeepsDatesAndPrintsThemInTheSessionFormat) {
    run(*c_, "insert into korva_pcp.caixa (numero, nome, data) values (90, 'a', :d)",
        {{"d", platform::DateTime::fromCalendar(2024, 3, 5, 14, 7, 9)}});
    const struct {
        const char* sql;
        sql::DataType type;
        const char* text;
    } cases[] = {
        {"select to_char(data) from korva_pcp.caixa", sql::DataType::Text, "05/03/2024 14:07:09"},
        {"select to_char(trunc(data) + 90) from korva_pcp.caixa", sql::DataType::Text, "03/06/2024 00:00:00"},
        {"select to_char(c.data - 1) from korva_pcp.caixa c", sql::DataType::Text, "04/03/2024 14:07:09"},
        {"select to_char(nvl(data, sysdate)) from korva_pcp.caixa", sql::DataType::Text, "05/03/2024 14:07:09"},
        {"select 'Validade: ' || (trunc(data) + numero) from korva_pcp.caixa", sql::DataType::Text,
         "Validade: 03/06/2024 00:00:00"},
        {"select data || ' x' from korva_pcp.caixa", sql::DataType::Text, "05/03/2024 14:07:09 x"},
        {"select lpad(trunc(data, 'MM') + 1, 20) from korva_pcp.caixa", sql::DataType::Text, " 02/03/2024 00:00:00"},
        {"select to_char(data + 1, 'DD/MM/YYYY') from korva_pcp.caixa", sql::DataType::Text, "06/03/2024"},
        {"select to_char(numero) || numero from korva_pcp.caixa", sql::DataType::Text, "9090"},
        {"select trunc(data) + 90 validade from korva_pcp.caixa", sql::DataType::DateTime, "03/06/2024 00:00:00"},
        {"select data - 1 as ontem, numero from korva_pcp.caixa", sql::DataType::DateTime, "04/03/2024 14:07:09"},
        {"select 1 + trunc(data) from korva_pcp.caixa", sql::DataType::DateTime, "06/03/2024 00:00:00"},
        {"select max(data) - 1 from korva_pcp.caixa", sql::DataType::DateTime, "04/03/2024 14:07:09"},
        {"select case when numero > 0 then trunc(data) + 1 end from korva_pcp.caixa", sql::DataType::DateTime,
         "06/03/2024 00:00:00"},
        {"select data from korva_pcp.caixa where data - 1 < data", sql::DataType::DateTime, "05/03/2024 14:07:09"},
        {"select trunc(data) - trunc(data - 2) from korva_pcp.caixa", sql::DataType::Float, "2"},
        {"select to_char(trunc(data) - trunc(data - 2)) from korva_pcp.caixa", sql::DataType::Text, "2"},
        {"select numero + 1 from korva_pcp.caixa", sql::DataType::Float, "91"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        const auto rs = run(*c_, k.sql);
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_EQ(rs.columns[0].type, k.type);
        EXPECT_EQ(rs.rows[0][0].toString(), k.text);
    }
    // A name that is a date in one table and a number in another leaves the type unknown.
    run(*c_, "create table korva_pcp.outra (data NUMBER)");
    EXPECT_TRUE(errorOf("select to_char(data) from korva_pcp.caixa").contains("date"));
    EXPECT_TRUE(errorOf("select data + 1 from korva_pcp.caixa").contains("date"));
    // Selected as it is, the column comes back with its own table's type.
    EXPECT_EQ(run(*c_, "select data from korva_pcp.caixa").columns[0].type, sql::DataType::DateTime);
    EXPECT_EQ(value("select count(*) from korva_pcp.caixa where data + 1 > data"), 1);
}


}  // namespace
