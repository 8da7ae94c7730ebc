// Cursors of the embedded engine: rows handed out in batches as asked, named and typed as the
// in-memory result names them, writes on the same session committed while a cursor is open, and
// the connection kept alive by its cursors.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <atomic>

#include "support/BoundedThread.h"
#include "support/SqlFixture.h"
#include "sql/Cursor.h"
#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"

namespace {

// Rows the engine has produced for the statements that call cursor_test_count(x): the engine
// evaluates it once per row it steps to, whoever asked for the row.
std::atomic<long long> g_rowsStepped{0};

void countRow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ++g_rowsStepped;
    sqlite3_result_value(ctx, argv[0]);
}

void registerRowCounter() {
    static const bool registered = [] {
        sql::SqliteDriver::addConnectionHook([](sqlite3* db, auto&, auto&) {
            sqlite3_create_function(db, "cursor_test_count", 1, SQLITE_UTF8, nullptr, countRow, nullptr, nullptr);
        });
        return true;
    }();
    (void)registered;
}

std::vector<std::vector<sql::Value>> readAll(sql::Cursor& cursor, size_t batch) {
    std::vector<std::vector<sql::Value>> rows;
    for (;;) {
        auto some = cursor.fetch(batch);
        if (some.empty()) break;
        EXPECT_LE(some.size(), batch);
        for (auto& r : some) rows.push_back(std::move(r));
    }
    return rows;
}

long long countOn(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

// The cursor gives the same columns (names, types) and rows as execute, whatever the batch size.
TEST(SqliteCursor, NamesTypesAndRowsAsTheInMemoryResult) {
    SqlFixture f;
    auto c = f.open();
    for (int i = 1; i <= 7; ++i)
        c->execute("insert into korva_pcp.caixa (numero, nome, data, peso) values (:n, :nome, :d, :p)",
                   {{"n", i}, {"nome", i == 3 ? sql::Value() : sql::Value(QString("C%1").arg(i))},
                    {"d", platform::DateTime::fromCalendar(2026, 12, i)}, {"p", i * 1.5}});
    const struct {
        const char* statement;
        std::vector<sql::Param> params;
    } cases[] = {
        {"select numero, nome \"Nome\", data, peso from korva_pcp.caixa order by numero", {}},
        {"select t.* from (select numero, data from korva_pcp.caixa) t where numero > :n", {{"N", 2}}},
        {"select numero * 2 dobro, nvl(nome, 'x') nome, sysdate agora from korva_pcp.caixa", {}},
        {"select nome from korva_pcp.caixa where numero > 100", {}},  // no rows at all
    };
    for (const auto& k : cases) {
        const sql::ResultSet expected = c->execute(k.statement, k.params);
        for (size_t batch : {size_t(1), size_t(3), size_t(100)}) {
            auto cursor = c->openCursor(k.statement, k.params);
            ASSERT_EQ(cursor->columns().size(), expected.columns.size()) << k.statement;
            for (size_t i = 0; i < expected.columns.size(); ++i) {
                EXPECT_EQ(cursor->columns()[i].name, expected.columns[i].name) << k.statement;
                EXPECT_EQ(cursor->columns()[i].type, expected.columns[i].type) << k.statement << " column " << i;
            }
            const auto rows = readAll(*cursor, batch);
            EXPECT_TRUE(cursor->atEnd());
            ASSERT_EQ(rows.size(), expected.rows.size()) << k.statement;
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t i = 0; i < rows[r].size(); ++i) {
                    if (expected.columns[i].name == "AGORA") continue;  // the clock moves
                    EXPECT_EQ(rows[r][i].toString(), expected.rows[r][i].toString()) << k.statement;
                }
            EXPECT_TRUE(cursor->fetch(batch).empty()) << "nothing after the end";
        }
    }
}

TEST(SqliteCursor, RefusesAnonymousBlocksAndReportsBadStatements) {
    SqlFixture f;
    auto c = f.open();
    EXPECT_THROW(c->openCursor("BEGIN NULL; END;"), sql::Error);
    try {
        c->openCursor("select nada from dual");
        FAIL() << "no error";
    } catch (const sql::Error& e) {
        EXPECT_TRUE(e.message().contains("NADA", Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_EQ(e.statement(), "select nada from dual");
    }
    EXPECT_THROW(c->openCursor("select :falta x from dual"), sql::Error);
    // The session goes on.
    EXPECT_EQ(c->execute("select 1 n from dual").rows.size(), 1u);
}

// The first batch of a 200,000-row result costs the engine that batch only.
TEST(SqliteCursor, TheFirstBatchOfABigResultStepsOnlyThatBatch) {
    registerRowCounter();
    SqlFixture f;
    auto c = f.open();
    {
        sql::Transaction t(*c);
        c->execute("insert into korva_pcp.caixa (numero, nome) "
                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                   "select i, 'Caixa ' || i from n");
        t.commit();
    }
    g_rowsStepped = 0;
    auto cursor = c->openCursor("select cursor_test_count(numero) numero, nome from korva_pcp.caixa order by rowid");
    auto first = cursor->fetch(300);
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(first.front()[0].toInt(), 1);
    EXPECT_EQ(first.back()[0].toInt(), 300);
    EXPECT_FALSE(cursor->atEnd());
    // The one row read ahead to type the columns is all the engine may have done beyond the batch.
    EXPECT_LE(g_rowsStepped.load(), 301);

    auto rest = readAll(*cursor, 5000);
    EXPECT_EQ(first.size() + rest.size(), 200000u);
    EXPECT_EQ(rest.back()[0].toInt(), 200000);
    EXPECT_TRUE(cursor->atEnd());
    EXPECT_EQ(g_rowsStepped.load(), 200000);
}

// The station writes on the operator's session while a search is open: the write must land in
// the file at once, in both journal modes the plant's files may use.
TEST(SqliteCursor, AWriteOnTheSameSessionWhileACursorIsOpenIsCommitted) {
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        SqlFixture f;
        execOn(f.main, (std::string("PRAGMA journal_mode = ") + mode).c_str());
        execOn(f.tmp.path("plant.db.korva_pcp"), (std::string("PRAGMA journal_mode = ") + mode).c_str());
        auto c = f.open();
        for (int i = 1; i <= 600; ++i)
            c->execute("insert into korva_pcp.caixa (numero) values (:n)", {{"n", i}});
        auto cursor = c->openCursor("select numero from korva_pcp.caixa order by numero");
        ASSERT_EQ(cursor->fetch(100).size(), 100u);

        // A box-like write: a new row in the table being read, and a change to one already read.
        c->execute("insert into korva_pcp.caixa (numero, nome) values (9999, 'nova')");
        c->execute("update korva_pcp.caixa set nome = 'lida' where numero = 1");
        EXPECT_EQ(countOn(f.tmp.path("plant.db.korva_pcp"), "select count(*) from caixa where numero = 9999"), 1);
        EXPECT_EQ(countOn(f.tmp.path("plant.db.korva_pcp"), "select count(*) from caixa where nome = 'lida'"), 1);

        // The cursor reads on to its end.
        const auto rest = readAll(*cursor, 250);
        EXPECT_GE(rest.size(), 500u);
        EXPECT_TRUE(cursor->atEnd());
    }
}

TEST(SqliteCursor, KeepsItsConnectionAliveAndSharesItsLockWithOtherThreads) {
    SqlFixture f;
    auto c = f.open();
    for (int i = 1; i <= 2000; ++i) c->execute("insert into korva_pcp.caixa (numero) values (:n)", {{"n", i}});
    auto cursor = c->openCursor("select numero from korva_pcp.caixa order by numero");
    std::weak_ptr<sql::Connection> weak = c;
    {
        // Another thread uses the session while this one reads the cursor.
        auto writer = c;
        BoundedThread thread([writer] {
            for (int i = 0; i < 200; ++i) writer->execute("insert into korva_pcp.caixa (numero) values (:n)", {{"n", -i}});
        });
        c.reset();
        size_t read = 0;
        for (auto rows = cursor->fetch(50); !rows.empty(); rows = cursor->fetch(50)) read += rows.size();
        thread.join();
        EXPECT_GE(read, 2000u);
    }
    EXPECT_FALSE(weak.expired()) << "the cursor holds the connection";
    cursor.reset();
    EXPECT_TRUE(weak.expired());
}

// A locked database is called locked; only a file that is no database is called invalid.
TEST(SqliteDriverOpen, ALockedDatabaseIsLockedNotInvalid) {
    TempDir tmp;
    const QString locked = tmp.path("locked.db");
    const QString garbage = tmp.path("garbage.db");
    execOn(locked, "CREATE TABLE dual(dummy VARCHAR2(1)); INSERT INTO dual VALUES ('X');");
    {
        QFile g(garbage);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray(4096, 'x'));
    }
    // Another program holding the write lock through to its commit: readers wait, then give up.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(locked.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO dual VALUES ('Y');", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray previous = qgetenv("ESTEIRA_BUSY_TIMEOUT_MS");
    qputenv("ESTEIRA_BUSY_TIMEOUT_MS", "200");

    const struct {
        QString file;
        const char* expected;
        const char* notExpected;
    } cases[] = {
        {locked, "está bloqueado por outro programa", "inválido"},
        {garbage, "inválido", "bloqueado"},
    };
    for (const auto& k : cases) {
        try {
            sql::SqliteDriver driver(k.file);
            ADD_FAILURE() << "opened " << k.file.toStdString();
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.expected))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QString::fromUtf8(k.notExpected))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(k.file)) << e.message().toStdString();
        }
    }
    if (previous.isNull())
        qunsetenv("ESTEIRA_BUSY_TIMEOUT_MS");
    else
        qputenv("ESTEIRA_BUSY_TIMEOUT_MS", previous);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Free again: it opens.
    EXPECT_NO_THROW(sql::SqliteDriver{locked});
}

TEST(OperatorMessage, IntroducesDatabaseErrorsInPortugueseAndKeepsTheEnginesText) {
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"ORA-00942: table or view does not exist", "Erro no banco de dados: ORA-00942: table or view does not exist"},
        {"  no such table: x\n", "Erro no banco de dados: no such table: x"},
        {"Erro no banco de dados: já dito", "Erro no banco de dados: já dito"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(sql::operatorMessage(k.text), k.expected);
        EXPECT_EQ(sql::operatorMessage(sql::Error(k.text, "select 1 from dual")), k.expected);
    }
    // Not a database error: its own text.
    EXPECT_EQ(sql::operatorMessage(std::runtime_error("Porta COM3 ocupada")), "Porta COM3 ocupada");
}
