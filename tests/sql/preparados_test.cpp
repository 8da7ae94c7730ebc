// The connection's pool of prepared statements: one statement per run in progress, bounded.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sql/sqlite/Preparados.h"

namespace {

struct Memoria {
    sqlite3* db = nullptr;
    Memoria() { sqlite3_open(":memory:", &db); }
    ~Memoria() { sqlite3_close_v2(db); }
};

TEST(Preparados, ARunInProgressIsNeverLentTwiceAndThePoolIsBounded) {
    Memoria m;
    sql::Preparados pool(m.db);
    {
        auto primeiro = pool.tomar("select ?1", "select :a from dual");
        // The same text while the first is out (a nested run) gets a statement of its own.
        auto segundo = pool.tomar("select ?1", "select :a from dual");
        EXPECT_EQ(primeiro->run({sql::Value(1)}, {}).rows.at(0).at(0).toInt(), 1);
        EXPECT_EQ(segundo->run({sql::Value(2)}, {}).rows.at(0).at(0).toInt(), 2);
        EXPECT_EQ(pool.tamanho(), 0);
    }
    EXPECT_EQ(pool.tamanho(), 1);
    {
        auto descartado = pool.tomar("select 2", "select 2 from dual");
        descartado.descartar();
    }
    EXPECT_EQ(pool.tamanho(), 1);

    for (int i = 0; i < sql::Preparados::kLimite + 10; ++i) {
        const QString texto = QStringLiteral("select %1").arg(i);
        pool.tomar(texto, texto);
    }
    EXPECT_LE(pool.tamanho(), sql::Preparados::kLimite);
    EXPECT_GT(pool.tamanho(), 0);
}

// A statement handed back mid-run lets go of its read: the table can be dropped at once.
TEST(Preparados, AStatementHandedBackMidRunHoldsNoRead) {
    Memoria m;
    ASSERT_EQ(sqlite3_exec(m.db, "create table t (x); insert into t values (1), (2), (3);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sql::Preparados pool(m.db);
    {
        auto st = pool.tomar("select x from t", "select x from t");
        st->start({}, {});
    }
    EXPECT_EQ(sqlite3_exec(m.db, "drop table t", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m.db);
}

}  // namespace
