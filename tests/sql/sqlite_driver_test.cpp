#include <gtest/gtest.h>

#include <QFile>
#include <set>

#include "support/BoundedThread.h"
#include "support/SqlFixture.h"
#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"

using sql::DataType;
using sql::Value;

namespace {

sql::ResultSet run(sql::Connection& c, const QString& s, std::vector<sql::Param> p = {}) {
    return c.execute(s, p);
}

}  // namespace

TEST(SqliteDriver, ReportsColumnNamesAsOracleDoes) {
    SqlFixture f;
    auto c = f.open();
    const auto rs = run(*c, "select 1 a, 2 \"b\", 3 \"Mixed Case\", dummy from dual");
    ASSERT_EQ(rs.columns.size(), 4u);
    EXPECT_EQ(rs.columns[0].name, "A");
    EXPECT_EQ(rs.columns[1].name, "b");
    EXPECT_EQ(rs.columns[2].name, "Mixed Case");
    EXPECT_EQ(rs.columns[3].name, "DUMMY");
}

TEST(SqliteDriver, ReportsDeclaredTypesAndReadsDatesAsDateTimes) {
    SqlFixture f;
    auto c = f.open();
    const auto when = platform::DateTime::fromCalendar(2026, 12, 15, 10, 30);
    run(*c, "insert into korva_pcp.caixa (numero, nome, data, peso) values (:n, :nome, :d, :p)",
        {{"N", 7}, {"nome", "Caixa"}, {"d", when}, {"p", 12.5}});
    // Through a derived table too: the driver must not lose the DATE declaration.
    const auto rs = run(*c, "select t.* from (select numero, nome, data, peso from korva_pcp.caixa) t");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.columns[0].type, DataType::Float);
    EXPECT_EQ(rs.columns[1].type, DataType::Text);
    EXPECT_EQ(rs.columns[2].type, DataType::DateTime);
    EXPECT_EQ(rs.rows[0][2].type(), DataType::DateTime);
    EXPECT_DOUBLE_EQ(rs.rows[0][2].toDateTime().days(), when.days());
    EXPECT_DOUBLE_EQ(rs.rows[0][3].toDouble(), 12.5);
}

TEST(SqliteDriver, BindsParametersByNameWithoutLetterCase) {
    SqlFixture f;
    auto c = f.open();
    const auto rs = run(*c, "select :Abc + :ABC x, :other y from dual", {{"abc", 2}, {"OTHER", "t"}});
    EXPECT_EQ(rs.rows[0][0].toInt(), 4);
    EXPECT_EQ(rs.rows[0][1].toString(), "t");
    // Oracle has no empty text: it is stored and compared as null.
    const auto empty = run(*c, "select count(*) n from dual where :e is null", {{"e", ""}});
    EXPECT_EQ(empty.rows[0][0].toInt(), 1);
}

TEST(SqliteDriver, FailuresRaiseTheDatabaseMessage) {
    SqlFixture f;
    auto c = f.open();
    struct Case {
        const char* sql;
        const char* fragment;
    } cases[] = {
        {"select * from korva_pcp.nao_existe", "no such table"},
        {"select from where", "syntax error"},
        {"select :faltando x from dual", "No value for parameter 'faltando'"},
        {"select nextval('korva_pcp.sq_nao_existe') from dual", "sq_nao_existe"},
    };
    for (const auto& k : cases) {
        try {
            run(*c, k.sql);
            ADD_FAILURE() << "no error for " << k.sql;
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(k.fragment, Qt::CaseInsensitive)) << k.sql << " -> " << e.message().toStdString();
        }
    }
    // The connection stays usable after errors.
    EXPECT_EQ(run(*c, "select 1 from dual").rows.size(), 1u);
}

TEST(SqliteDriver, AFullDatabaseCannotAnswerNowAndAnswersOnceItHasRoom) {
    SqlFixture f;
    auto c = f.open();
    run(*c, "create table korva_pcp.enchimento (b blob)");
    run(*c, "pragma korva_pcp.max_page_count = 1");
    bool cheio = false;
    for (int i = 0; i < 10000 && !cheio; ++i) {
        try {
            run(*c, "insert into korva_pcp.enchimento values (zeroblob(4000))");
        } catch (const sql::UnavailableError& e) {
            EXPECT_TRUE(e.message().contains("full", Qt::CaseInsensitive)) << e.message().toStdString();
            cheio = true;
        }
    }
    ASSERT_TRUE(cheio) << "the database never filled";
    run(*c, "pragma korva_pcp.max_page_count = 1073741823");
    EXPECT_NO_THROW(run(*c, "insert into korva_pcp.enchimento values (zeroblob(4000))"));
}

TEST(SqliteDriver, RefusesMissingFilesAndFilesThatAreNotDatabases) {
    TempDir tmp;
    const QString text = tmp.path("notes.txt");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("this is not a database, just some text that is long enough to have a header\n");
    t.close();
    for (const QString& path : {tmp.path("missing.db"), text}) {
        try {
            sql::Connection::open(sql::ConnectOptions::sqliteFile(path));
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST(SqliteDriver, SequencesNeverRepeatAcrossConnections) {
    SqlFixture f;
    constexpr int kDraws = 150;
    std::vector<long long> a, b;
    auto draw = [&](std::vector<long long>& out) {
        auto c = f.open();
        for (int i = 0; i < kDraws; ++i)
            out.push_back(run(*c, "select korva_pcp.sq_numero_caixa.nextval n from dual").rows[0][0].toInt());
    };
    {
        BoundedThread t1([&] { draw(a); });
        BoundedThread t2([&] { draw(b); });
        t1.join(kTestWaitBound, "sequence draws on the first connection");
        t2.join(kTestWaitBound, "sequence draws on the second connection");
    }
    std::set<long long> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(2 * kDraws));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kDraws);
}

TEST(SqliteDriver, SequenceStepAndCurrval) {
    SqlFixture f;
    auto c = f.open();
    EXPECT_EQ(run(*c, "select korva_pcp.sq_passo.NEXTVAL from dual").rows[0][0].toInt(), 110);
    EXPECT_EQ(run(*c, "select korva_pcp.sq_passo.currval from dual").rows[0][0].toInt(), 110);
    EXPECT_THROW(run(*c, "select korva_pcp.sq_numero_caixa.currval from dual"), sql::Error);
}

TEST(SqliteDriver, DeleteWithoutFromAndUntouchedLiterals) {
    SqlFixture f;
    auto c = f.open();
    run(*c, "insert into korva_pcp.caixa (numero, nome) values (1, 'a'), (2, 'b')");
    const auto del = run(*c, "DELETE korva_pcp.caixa WHERE numero = :n", {{"n", 1}});
    EXPECT_EQ(del.rowsAffected, 1);
    const auto rs = run(*c,
                        "select 'sysdate || user :x -- nextval' lit /* delete dual */, nome from korva_pcp.caixa");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toString(), "sysdate || user :x -- nextval");
}

TEST(SqliteDriver, AnonymousBlocksRunAsOneUnit) {
    SqlFixture f;
    auto c = f.open();
    run(*c,
        "BEGIN insert into korva_pcp.caixa (numero) values (1); "
        "korva_pcp.pkg_teste.v_flag ::= 'S'; insert into korva_pcp.caixa (numero) values (2); END;");
    EXPECT_EQ(run(*c, "select count(*) from korva_pcp.caixa").rows[0][0].toInt(), 2);
    EXPECT_EQ(run(*c, "select package_variable('korva_pcp.pkg_teste.v_flag') v from dual").rows[0][0].toString(),
              "S");

    // A failing step takes the block's earlier steps with it, with or without a handler that
    // raises again.
    for (const char* block :
         {"BEGIN insert into korva_pcp.caixa (numero) values (3); insert into korva_pcp.nada values (1); END;",
          "BEGIN insert into korva_pcp.caixa (numero) values (3); insert into korva_pcp.nada values (1);"
          " EXCEPTION WHEN OTHERS THEN RAISE; END;"}) {
        EXPECT_THROW(run(*c, block), sql::Error) << block;
        EXPECT_EQ(run(*c, "select count(*) from korva_pcp.caixa").rows[0][0].toInt(), 2) << block;
    }

    // COMMIT inside the block keeps what came before it even when a later step fails.
    EXPECT_THROW(run(*c,
                     "BEGIN insert into korva_pcp.caixa (numero) values (4); COMMIT; "
                     "insert into korva_pcp.nada values (1); END;"),
                 sql::Error);
    EXPECT_EQ(run(*c, "select count(*) from korva_pcp.caixa").rows[0][0].toInt(), 3);
}

TEST(SqliteDriver, TransactionRollsBackUnlessCommitted) {
    SqlFixture f;
    auto c = f.open();
    {
        sql::Transaction t(*c);
        run(*c, "insert into korva_pcp.caixa (numero) values (1)");
    }
    EXPECT_EQ(run(*c, "select count(*) from korva_pcp.caixa").rows[0][0].toInt(), 0);
    {
        sql::Transaction t(*c);
        run(*c, "insert into korva_pcp.caixa (numero) values (1)");
        {
            sql::Transaction inner(*c);  // nested: a savepoint
            run(*c, "insert into korva_pcp.caixa (numero) values (2)");
        }
        t.commit();
    }
    EXPECT_EQ(run(*c, "select count(*) from korva_pcp.caixa").rows[0][0].toInt(), 1);
}

TEST(SqliteDriver, SysdateFollowsTheSessionClock) {
    SqlFixture f;
    auto c = f.open();
    auto& drv = static_cast<sql::SqliteDriver&>(c->driver());
    const double before = platform::DateTime::now().days();
    drv.session().clockOffsetDays = 1.0;
    const double server = run(*c, "select sysdate from dual").rows[0][0].toDouble();
    EXPECT_GE(server, before + 1.0 - 1.0 / 86400);  // the server clock counts whole seconds
    EXPECT_LT(server, before + 1.01);
}

TEST(SqliteDriver, DateFunctionsReadBackAsDateTimesInExpressions) {
    SqlFixture f;
    auto c = f.open();
    const auto rs = run(*c,
                        "select sysdate s, trunc(sysdate) t, to_date('15/12/2026 10:30','DD/MM/YYYY HH24:MI') d, "
                        "nvl(null, sysdate) n, add_months(trunc(sysdate), 1) a, 1.5 x from dual");
    ASSERT_EQ(rs.rows.size(), 1u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rs.columns[i].type, DataType::DateTime) << rs.columns[i].name.toStdString();
        EXPECT_EQ(rs.rows[0][i].type(), DataType::DateTime) << rs.columns[i].name.toStdString();
    }
    EXPECT_EQ(rs.rows[0][2].toString(), "15/12/2026 10:30:00");
    EXPECT_DOUBLE_EQ(rs.rows[0][1].toDouble(), platform::DateTime::now().datePart().days());
    EXPECT_EQ(rs.columns[5].type, DataType::Float);
}

// Each statement text is translated once per connection; a schema change that turns a column
// into a date makes the same text mean date arithmetic from then on.
TEST(SqliteDriver, AKeptTranslationFollowsAChangeOfAColumnsType) {
    SqlFixture f;
    auto c = f.open();
    const QString soma = "select v + 1 x from korva_pcp.tipos";
    run(*c, "create table korva_pcp.tipos (v number)");
    run(*c, "insert into korva_pcp.tipos (v) values (41)");
    EXPECT_EQ(run(*c, soma).rows.at(0).at(0).toInt(), 42);
    run(*c, "drop table korva_pcp.tipos");
    run(*c, "create table korva_pcp.tipos (v date)");
    run(*c, "insert into korva_pcp.tipos (v) values (:d)", {{"d", platform::DateTime::fromCalendar(2026, 12, 15, 10, 30)}});
    const auto rs = run(*c, soma);
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].type(), DataType::DateTime);
    EXPECT_DOUBLE_EQ(rs.rows[0][0].toDateTime().days(), platform::DateTime::fromCalendar(2026, 12, 16, 10, 30).days());
}

// Statements are kept prepared between runs: each run takes its own values, and a table that
// another session rebuilt is read with its new columns.
TEST(SqliteDriver, AKeptStatementTakesNewValuesAndFollowsAnotherSessionsTable) {
    SqlFixture f;
    auto c = f.open();
    const QString eco = "select :v v from dual";
    const std::vector<Value> valores{Value(7), Value(QStringLiteral("sete")), Value(), Value(2.5)};
    for (const Value& v : valores) {
        const auto rs = run(*c, eco, {{"v", v}});
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_EQ(rs.rows[0][0].isNull(), v.isNull());
        EXPECT_EQ(rs.rows[0][0].toString(), v.toString());
    }

    const QString todos = "select * from korva_pcp.refeita";
    run(*c, "create table korva_pcp.refeita (a number)");
    run(*c, "insert into korva_pcp.refeita (a) values (1)");
    ASSERT_EQ(run(*c, todos).columns.size(), 1u);
    auto outra = f.open();
    run(*outra, "drop table korva_pcp.refeita");
    run(*outra, "create table korva_pcp.refeita (a number, b varchar2(10))");
    run(*outra, "insert into korva_pcp.refeita (a, b) values (2, 'dois')");
    const auto rs = run(*c, todos);
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.columns[1].name, "B");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][1].toString(), "dois");
}
