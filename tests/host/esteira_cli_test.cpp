// The esteira program as a person runs it: the database tool and the host.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "support/TempDir.h"

namespace {

// The code stays -1 unless the program ended normally, so a crash or timeout cannot pass for an
// exit code of 0 or 1.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects both output streams. A program that cannot start or
// overruns the limit gives a default Outcome with empty texts.
Outcome esteira(const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.setProgram(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"));
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end, since a QProcess should not be destroyed while its
        // program is still running.
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(EsteiraCli, DemoDatabaseAnswersInTheOracleDialect) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db, "--demo"}).code, 0);

    // The doubled quotes stand for single ones inside the SQL literal. The comma is the decimal
    // sign (D) and the point the group sign (G), so 1234.5 becomes 1.234,50.
    Outcome r = esteira({"db", "query", db,
                     "select to_char(1234.5,'9G999D99','NLS_NUMERIC_CHARACTERS='',.''') x from dual"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "X");
    // Trimmed because to_char pads the number with leading blanks.
    EXPECT_EQ(lines[1].trimmed(), "1.234,50");

    // The two queries run in separate processes, so differing numbers mean the sequence's position
    // is kept in the database file.
    const QString next = "select korva_pcp.sq_numero_caixa.nextval n from dual";
    const Outcome a = esteira({"db", "query", db, next});
    const Outcome b = esteira({"db", "query", db, next});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_NE(a.out, b.out);

    r = esteira({"db", "query", db, "select count(*) n from korva_pcp.pre_etiqueta"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // value(1) skips the heading line; if there is no second line it gives an empty string, which
    // counts as 0 and fails the check cleanly.
    EXPECT_GE(r.out.split('\n', Qt::SkipEmptyParts).value(1).toInt(), 1000);

    r = esteira({"db", "query", db, "select :a || '-' || :b x from dual", "a=7", "b=sete"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).value(1), "7-sete");

    // An existing plant database is not overwritten by accident.
    EXPECT_NE(esteira({"db", "init", db}).code, 0);
}

// Each bad command line must give a positive exit code and name the offending item on the error
// stream. "DB" and "TEXT" are placeholders, filled in once those files exist. The --modal row also
// has a missing database, yet the message must name the option.
TEST(EsteiraCli, ClearErrorsForBadInput) {
    TempDir tmp;
    const QString missing = tmp.path("nao-existe.db");
    struct Case {
        QStringList args;
        QString fragment;
    } cases[] = {
        {{"run", "--db", missing, "--modal", "0", "--seconds", "1"}, missing},
        {{"db", "query", missing, "select 1 from dual"}, missing},
        {{"run", "--modal", "2", "--db", missing}, "--modal"},
        {{"voar"}, "voar"},
        {{"run", "--db", "DB", "--module", tmp.path("nao-ha.so")}, "nao-ha.so"},
        {{"db", "query", "TEXT", "select 1 from dual"}, "TEXT"},
        {{"run", "--db", "TEXT", "--seconds", "1"}, "TEXT"},
        {{"db", "query"}, "db query"},
    };
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    const QString text = tmp.path("notas.txt");  // a file that is no plant database
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database\n");
    // Closing flushes the text to disk before another process opens the file.
    f.close();
    for (auto& c : cases) {
        // The anchors restrict the match to a whole argument, so "--db" and paths are left alone.
        c.args.replaceInStrings(QRegularExpression("^DB$"), db);
        c.args.replaceInStrings(QRegularExpression("^TEXT$"), text);
        c.fragment.replace(QRegularExpression("^TEXT$"), text);
        const Outcome r = esteira(c.args);
        EXPECT_GT(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.fragment)) << r.err.toStdString();
    }
}

// A statement that fails in the database must end with code 1 and pass on the engine's own
// wording.
TEST(EsteiraCli, FailingStatementReportsTheDatabaseMessage) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    const Outcome r = esteira({"db", "query", db, "select * from korva_pcp.nao_existe"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("no such table")) << r.err.toStdString();
}

TEST(EsteiraCli, HostLoadsTheModuleAndClosesItAfterTheGivenTime) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db, "--demo"}).code, 0);
    // Both modes must end by themselves with code 0; a host that ignored --seconds would run into
    // the 60-second limit and return -1.
    for (const char* modal : {"0", "1"}) {
        const Outcome r = esteira({"run", "--db", db, "--modal", modal, "--seconds", "1"});
        EXPECT_EQ(r.code, 0) << modal << ": " << r.err.toStdString();
    }
}

TEST(EsteiraCli, DemoCreatesItsDatabaseOnceAndReusesIt) {
    TempDir tmp;
    const QString db = tmp.path("demo/demo.db");
    // The order matters: the first round finds no database and creates it, the second must find
    // and reuse the same file. The test makes no demo folder itself.
    for (const char* expected : {"created demo plant database", "using demo plant database"}) {
        const Outcome r = esteira({"demo", "--db", db, "--modal", "0", "--seconds", "0.5"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(expected)) << r.out.toStdString();
    }
}
