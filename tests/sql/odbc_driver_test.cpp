/*
 * Checks an ODBC driver in two layers. The first tests are pure text and type checks: rewriting
 * named markers, choosing how a column is read, building and masking connection strings. The rest
 * run statements through a sql::Connection opened on a temporary SQLite file via the SQLite ODBC
 * library, and are skipped when that library is absent. Several of them open a second connection
 * to the same file, because only committed work shows there.
 */
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <QFileInfo>

#include "support/TempDir.h"
#include "sql/Connection.h"
#include "sql/Cursor.h"
#include "sql/Error.h"
#include "sql/odbc/OdbcConnectString.h"
#include "sql/odbc/OdbcResult.h"
#include "sql/odbc/OdbcText.h"

using sql::DataType;
using sql::Value;

namespace {

// The SQLite ODBC driver by path: the system's [SQLite] entry names a file that is not there.
const QString kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The file goes in unquoted, so its path must not contain a semicolon, which would end the
// Database value.
QString connectionStringFor(const QString& file) {
    return QString("Driver=%1;Database=%2;").arg(kSqliteOdbcDriver, file);
}

// Only sql::Error is turned into text; another exception type escapes and fails the test. The
// placeholder returned when nothing throws contains none of the expected fragments, so an
// unexpected success fails the caller's check too.
template <typename F>
QString errorOf(F&& f) {
    try {
        f();
    } catch (const sql::Error& e) {
        return e.message();
    }
    return "(no error)";
}

}  // namespace

// ODBC markers are positional, so a name is listed once per occurrence, in order and with its
// letter case: :a, :B, :a gives three entries. Outside literals a doubled colon becomes one plain
// colon and makes no marker. A plain statement loses its final semicolon, even with a comment
// behind it, while a block opening with BEGIN or DECLARE keeps it as part of its syntax.
TEST(OdbcDriverText, RewritesMarkersAndLeavesLiteralsQuotedNamesAndCommentsAlone) {
    struct Case {
        const char* in;
        const char* out;
        QStringList markers;
    } cases[] = {
        {"select :a, :B, :a from dual", "select ?, ?, ? from dual", {"a", "B", "a"}},
        {"select ':a', \":b\" from t -- :c\n where k = :k /* :d */ and h = '12::30'",
         "select ':a', \":b\" from t -- :c\n where k = ? /* :d */ and h = '12::30'", {"k"}},
        {"select x::y from t", "select x:y from t", {}},
        {"update t set a = :v;", "update t set a = ?", {"v"}},
        {"delete t where a = ';' ; -- fim\n", "delete t where a = ';'  -- fim\n", {}},
        {"BEGIN pkg.p(:x); END;", "BEGIN pkg.p(?); END;", {"x"}},
        {"  declare v number; begin v := :n; end;", "  declare v number; begin v := ?; end;", {"n"}},
    };
    for (const auto& c : cases) {
        const auto t = sql::odbc::toOdbcText(c.in);
        EXPECT_EQ(t.sql, c.out) << c.in;
        EXPECT_EQ(t.markers, c.markers) << c.in;
    }
    // Only real quoted identifiers are collected: the double quotes around no sit inside a string
    // literal, and b is unquoted.
    const auto q = sql::odbc::toOdbcText("select 1 \"Mixed Case\", 2 b, '\"no\"' c from dual");
    EXPECT_EQ(q.quoted, QSet<QString>({"Mixed Case"}));
}

// The column type shown to callers stays Float for numbers; what varies is how the value is
// fetched. Ten digits without decimals reach 9,999,999,999, too big for 32 bits but exact in a
// 64-bit integer. Three decimals, 38 digits or an unknown precision (size 0) fall back to Double.
TEST(OdbcDriverColumns, OracleNumbersAreFetchedWithoutLosingDecimals) {
    struct Case {
        SQLSMALLINT type;
        SQLULEN size;
        SQLSMALLINT digits;
        DataType column;
        sql::odbc::ReadAs read;
    } cases[] = {
        {SQL_DECIMAL, 10, 0, DataType::Float, sql::odbc::ReadAs::Integer},   // NUMBER(10)
        {SQL_DECIMAL, 12, 3, DataType::Float, sql::odbc::ReadAs::Double},    // NUMBER(12,3)
        {SQL_NUMERIC, 38, 0, DataType::Float, sql::odbc::ReadAs::Double},    // beyond 64 bits
        {SQL_DECIMAL, 0, 0, DataType::Float, sql::odbc::ReadAs::Double},     // NUMBER, no precision
        {SQL_TYPE_TIMESTAMP, 19, 0, DataType::DateTime, sql::odbc::ReadAs::DateTime},  // Oracle DATE
        {SQL_WLONGVARCHAR, 0, 0, DataType::Text, sql::odbc::ReadAs::Text},   // NCLOB
        {SQL_LONGVARBINARY, 0, 0, DataType::Blob, sql::odbc::ReadAs::Blob},  // BLOB
    };
    for (const auto& c : cases) {
        const auto k = sql::odbc::columnKind(c.type, c.size, c.digits);
        EXPECT_EQ(k.type, c.column) << c.type << " " << c.size << "," << c.digits;
        EXPECT_EQ(k.read, c.read) << c.type << " " << c.size << "," << c.digits;
    }
}

TEST(OdbcDriverConnectString, AddsCredentialsAndHidesEveryPassword) {
    // A semicolon would end the value early, so the password is wrapped in braces and its own
    // closing brace doubled: a;b}c becomes {a;b}}c}. With no user and password the string passes
    // through unchanged.
    EXPECT_EQ(sql::odbc::connectionString("DSN=plant", "korva", "a;b}c"), "DSN=plant;UID=korva;PWD={a;b}}c};");
    EXPECT_EQ(sql::odbc::connectionString("Driver=x;DBQ=db;", "", ""), "Driver=x;DBQ=db;");
    // The key is found in any letter case and with spaces around it. A braced value runs to its
    // single closing brace, so neither the semicolon nor the doubled brace inside ends it early
    // and leaves part of the password visible.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Driver=x;UID=u;PWD=segredo;DBQ=db;", "Driver=x;UID=u;PWD=***;DBQ=db;"},
        {"Driver=x; password = {se;gr}}edo} ;DBQ=db", "Driver=x; password =***;DBQ=db"},
        {"DSN=plant", "DSN=plant"},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::odbc::withoutPassword(c.in), c.out) << c.in;
}

// Each test gets its own directory, file and caixa table.
class OdbcDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(kSqliteOdbcDriver))
            GTEST_SKIP() << "SQLite ODBC driver not installed at " << kSqliteOdbcDriver.toStdString();
        conn = open();
        run("CREATE TABLE caixa (numero INTEGER, nome VARCHAR(40), peso DOUBLE, data DATE,"
            " hora TIMESTAMP, foto BLOB, obs TEXT)");
    }

    // Each call makes a separate connection to the same file, which lets a test see what the first
    // one has really committed.
    std::shared_ptr<sql::Connection> open() const {
        return sql::Connection::open({.driver = "odbc", .database = connectionStringFor(file), .user = {}, .password = {}});
    }
    sql::ResultSet run(const QString& s, const std::vector<sql::Param>& p = {}) { return conn->execute(s, p); }
    long long count(sql::Connection& c) { return c.execute("select count(*) from caixa").rows[0][0].toInt(); }

    // Declaration order matters: file is built from tmp, and conn, declared last, is released
    // before tmp is destroyed.
    TempDir tmp;
    QString file = tmp.path("plant.db");
    std::shared_ptr<sql::Connection> conn;
};

TEST_F(OdbcDriverTest, BindsEachParameterByNameWithoutLetterCase) {
    // One value feeds both :N and :n, so numero and peso are both 7, while the quoted :n stays
    // text.
    run("insert into caixa (numero, peso, nome) values (:N, :n, ':n literal');", {{"n", 7}});
    // The marker inside the comment needs no value, and the surplus parameter extra is ignored
    // rather than refused.
    const auto rs = run("select numero, peso, nome from caixa where numero = :Numero -- :comentario\n"
                        " and nome = ':n literal'",
                        {{"NUMERO", 7}, {"extra", 1}});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].toInt(), 7);
    EXPECT_DOUBLE_EQ(rs.rows[0][1].toDouble(), 7.0);
    EXPECT_EQ(rs.rows[0][2].toString(), ":n literal");
}

TEST_F(OdbcDriverTest, TypedValuesComeBackAsTheyWereBound) {
    const auto day = platform::DateTime::fromCalendar(2026, 12, 15, 10, 30, 45);
    const auto moment = platform::DateTime::fromCalendar(1999, 1, 2, 23, 59, 58, 123);
    QByteArray photo(20000, '\0');  // several fetch chunks, zeros and high bytes included
    for (int i = 0; i < photo.size(); ++i) photo[i] = char(i * 7);
    // The eight-character piece repeats 1500 times. Its accented letters and euro sign take two or
    // three bytes in UTF-8, so text cut badly between chunks would come back changed.
    QString notes;
    while (notes.size() < 12000) notes += "Ação €ñ ";
    run("insert into caixa (numero, nome, peso, data, hora, foto, obs)"
        " values (:numero, :nome, :peso, :data, :hora, :foto, :obs)",
        {{"numero", std::int64_t(9007199254740993)}, {"nome", "Ação"}, {"peso", 12.345},
         {"data", day}, {"hora", moment}, {"foto", photo}, {"obs", notes}});
    run("insert into caixa (numero, nome, peso, obs) values (:n, :vazio, :nulo, :sim)",
        {{"n", 2}, {"vazio", ""}, {"nulo", Value()}, {"sim", true}});

    const auto rs = run("select numero, nome, peso, data, hora, foto, obs from caixa order by numero");
    ASSERT_EQ(rs.rows.size(), 2u);
    const DataType types[] = {DataType::Float, DataType::Text, DataType::Float, DataType::DateTime,
                              DataType::DateTime, DataType::Blob, DataType::Text};
    // The first row has NULL in nome, peso, data, hora and foto, so these types cannot be read off
    // its values.
    for (size_t i = 0; i < rs.columns.size(); ++i) EXPECT_EQ(rs.columns[i].type, types[i]) << i;

    // Ordering by numero puts the sparse row, number 2, first and the full one second.
    const auto& full = rs.rows[1];
    // The number is 2^53 + 1, which a double cannot hold; it would come back as 9007199254740992.
    EXPECT_EQ(full[0], Value(std::int64_t(9007199254740993)));  // not through a double
    EXPECT_EQ(full[1], Value("Ação"));
    EXPECT_EQ(full[2], Value(12.345));
    EXPECT_EQ(full[3], Value(day));
    EXPECT_EQ(full[4], Value(moment));
    EXPECT_EQ(full[5], Value(photo));
    EXPECT_EQ(full[6], Value(notes));

    const auto& sparse = rs.rows[0];
    EXPECT_TRUE(sparse[1].isNull()) << "empty text is stored as NULL";
    EXPECT_TRUE(sparse[2].isNull());
    EXPECT_EQ(sparse[6].toInt(), 1);
}

TEST_F(OdbcDriverTest, NamesColumnsAsOracleDoes) {
    // The table is empty here, so the names must come without any row being fetched. Unquoted
    // names and aliases go to upper case, quoted ones keep their spelling.
    const auto rs = run("select numero, nome as \"Nome Exato\", peso Peso, 1 \"x\" from caixa");
    ASSERT_EQ(rs.columns.size(), 4u);
    EXPECT_EQ(rs.columns[0].name, "NUMERO");
    EXPECT_EQ(rs.columns[1].name, "Nome Exato");
    EXPECT_EQ(rs.columns[2].name, "PESO");
    EXPECT_EQ(rs.columns[3].name, "x");
}

// A cursor reads its rows in batches on its own statement handle, named and typed as execute
// names them, while the session goes on writing; its errors are the driver's.
TEST_F(OdbcDriverTest, ACursorHandsOutRowsInBatchesWhileTheSessionWrites) {
    for (int n = 1; n <= 5; ++n) run("insert into caixa (numero, nome) values (:n, :nome)", {{"n", n}, {"nome", QString("C%1").arg(n)}});
    const QString statement = "select numero, nome \"Nome\" from caixa where numero > :n order by numero";
    const auto expected = run(statement, {{"N", 1}});
    auto cursor = conn->openCursor(statement, {{"N", 1}});
    ASSERT_EQ(cursor->columns().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(cursor->columns()[i].name, expected.columns[i].name);
        EXPECT_EQ(cursor->columns()[i].type, expected.columns[i].type);
    }
    // Numbers 2 to 5 match, so the first batch holds 2, 3 and 4 and leaves 5 unread.
    auto first = cursor->fetch(3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0][0].toInt(), 2);
    EXPECT_EQ(first[2][1].toString(), "C4");
    EXPECT_FALSE(cursor->atEnd());

    // A write on the same session while the cursor is open lands at once.
    run("insert into caixa (numero, nome) values (100, 'nova')");
    auto other = open();
    EXPECT_EQ(other->execute("select count(*) from caixa where numero = 100").rows[0][0].toInt(), 1);

    size_t rest = 0;
    for (auto rows = cursor->fetch(3); !rows.empty(); rows = cursor->fetch(3)) rest += rows.size();
    // Row 5 must still come; whether the cursor also sees the new row 100 is left open, hence a
    // minimum and not an exact count.
    EXPECT_GE(rest, 1u);
    EXPECT_TRUE(cursor->atEnd());
    EXPECT_THROW(conn->openCursor("select * from nao_existe"), sql::Error);
    EXPECT_EQ(run("select count(*) from caixa").rows[0][0].toInt(), 6);
}

TEST_F(OdbcDriverTest, CountsAffectedRows) {
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(run("insert into caixa (numero) values (:n)", {{"n", n}}).rowsAffected, 1);
    EXPECT_EQ(run("update caixa set peso = 1 where numero > :n", {{"n", 1}}).rowsAffected, 2);
    // Matching no row is a count of zero, not an error.
    EXPECT_EQ(run("delete from caixa where numero > 10").rowsAffected, 0);
    EXPECT_EQ(run("delete from caixa").rowsAffected, 3);
}

TEST_F(OdbcDriverTest, FailuresCarryTheDriversMessageAndTheConnectionSurvives) {
    struct Case {
        const char* sql;
        const char* fragment;
    } cases[] = {
        {"select * from nao_existe", "no such table"},
        {"select from where", "syntax error"},
        {"select :faltando from caixa", "No value for parameter 'faltando'"},
    };
    for (const auto& c : cases) {
        try {
            run(c.sql);
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const sql::Error& e) {
            EXPECT_TRUE(e.message().contains(c.fragment, Qt::CaseInsensitive)) << e.message().toStdString();
            // The error carries the statement as the caller wrote it, with :faltando and not the
            // rewritten question mark.
            EXPECT_EQ(e.statement(), c.sql);
        }
    }
    EXPECT_EQ(run("insert into caixa (numero) values (1)").rowsAffected, 1);
}

TEST_F(OdbcDriverTest, TransactionsEndOnlyAtTheOutermostCommitOrRollback) {
    conn->begin();
    run("insert into caixa (numero) values (1)");
    conn->rollback();
    EXPECT_FALSE(conn->driver().inTransaction());
    EXPECT_EQ(count(*conn), 0);

    conn->begin();
    conn->begin();
    run("insert into caixa (numero) values (2)");
    // The inner commit only closes its own level; the second one ends the transaction.
    conn->commit();
    EXPECT_TRUE(conn->driver().inTransaction());
    conn->commit();
    EXPECT_FALSE(conn->driver().inTransaction());
    // Back in autocommit: this lands without a commit of its own.
    run("insert into caixa (numero) values (3)");

    auto other = open();
    // Rows 2 and 3 are there; row 1 went with the rollback.
    EXPECT_EQ(count(*other), 2);
    // With no transaction open, a commit is an error.
    EXPECT_THROW(conn->commit(), sql::Error);
}

TEST_F(OdbcDriverTest, AFailedCommitIsEndedByTheTransactionsRollback) {
    run("PRAGMA foreign_keys = ON");
    run("create table pai (id integer primary key)");
    // Deferring the check lets the orphan row 99 be inserted and makes the commit fail instead.
    run("create table filho (pai integer references pai(id) deferrable initially deferred)");
    {
        sql::Transaction t(*conn);
        run("insert into filho values (99)");
        EXPECT_THROW(t.commit(), sql::Error);
    }
    // SQLite keeps a transaction open after such a failed commit. Leaving the block must roll it
    // back, or the next insert would join it and stay invisible to the second connection.
    EXPECT_FALSE(conn->driver().inTransaction());
    run("insert into pai values (1)");
    auto other = open();
    EXPECT_EQ(other->execute("select count(*) from filho").rows[0][0].toInt(), 0);
    EXPECT_EQ(other->execute("select count(*) from pai").rows[0][0].toInt(), 1);
}

TEST_F(OdbcDriverTest, ConnectFailuresExplainWithoutThePassword) {
    struct Case {
        QString database;
        const char* fragment;
    } cases[] = {
        {"Driver=/nao/existe/libnada.so;Database=x;PWD=segredo-1;", "libnada"},
        {"DSN_que_nao_existe", "DSN_que_nao_existe"},
    };
    for (const auto& c : cases) {
        const QString msg = errorOf([&] {
            sql::Connection::open({.driver = "odbc", .database = c.database, .user = "korva", .password = "segredo-2"});
        });
        EXPECT_TRUE(msg.contains(c.fragment)) << msg.toStdString();
        // The password inside the connection string and the one passed separately share this stem,
        // so one check covers both.
        EXPECT_FALSE(msg.contains("segredo")) << msg.toStdString();
    }
}
