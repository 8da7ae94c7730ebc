#include <gtest/gtest.h>

#include "support/SqlFixture.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "sql/Query.h"

TEST(Query, ReadsRowsAndFieldsByNameOrIndex) {
    SqlFixture f;
    auto c = f.open();
    c->execute("insert into korva_pcp.caixa (numero, nome) values (1, 'um'), (2, 'dois')");
    sql::Query q(c);
    q.setSql("select numero, nome from korva_pcp.caixa");
    q.addSql("where numero >= :min order by numero");
    q.setParam("MIN", 1);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field("Nome").asString(), "um");
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    q.next();
    EXPECT_TRUE(q.eof());
    // Past the end a field reads as null, the way an empty dataset reads.
    EXPECT_TRUE(q.field("NOME").isNull());
    EXPECT_EQ(q.field("NUMERO").asFloat(), 0.0);
    EXPECT_THROW(q.field("NAO_HA"), sql::Error);
}

TEST(Query, KeepsBoundValuesWhenTheTextChanges) {
    SqlFixture f;
    auto c = f.open();
    sql::Query q(c);
    q.setSql("select :a x from dual");
    q.setParam("a", 5);
    q.open();
    q.setSql("select :a * 2 x from dual");
    q.open();
    EXPECT_EQ(q.field("X").asInteger(), 10);
    EXPECT_EQ(q.paramNames(), QStringList{"a"});
}

TEST(Query, ResolvesTheDatabaseByNameWithoutLetterCase) {
    SqlFixture f;
    sql::Database db("Data_Base");
    db.adopt(f.open());
    sql::Query q("data_base");
    q.setSql("select dummy from dual");
    q.open();
    EXPECT_EQ(q.field("DUMMY").asString(), "X");
    EXPECT_THROW(sql::Database::byName("Outra_Base"), sql::Error);
}

TEST(Query, DatabaseConnectsByItselfAndRunsItsAfterConnectSteps) {
    SqlFixture f;
    sql::Database db("Data_Base");
    int afterConnect = 0;
    db.setParams({"SERVER NAME=" + f.main});
    db.setConnectOptions([](const sql::Database& d) {
        return sql::ConnectOptions::sqliteFile(d.param("server name"));
    });
    db.setAfterConnect([&](sql::Database&, const std::shared_ptr<sql::Connection>&) { ++afterConnect; });
    sql::Query q("Data_Base");
    q.setSql("select 1 x from dual");
    q.open();
    q.open();
    EXPECT_EQ(afterConnect, 1);
    // Adopting a handle does not run the steps.
    db.adopt(f.open());
    q.open();
    EXPECT_EQ(afterConnect, 1);
}
