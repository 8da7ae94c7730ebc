// The esteira program as a person runs it: the database tool and the host.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome esteira(const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.setProgram(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"));
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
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

    Outcome r = esteira({"db", "query", db,
                     "select to_char(1234.5,'9G999D99','NLS_NUMERIC_CHARACTERS='',.''') x from dual"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "X");
    EXPECT_EQ(lines[1].trimmed(), "1.234,50");

    const QString next = "select korva_pcp.sq_numero_caixa.nextval n from dual";
    const Outcome a = esteira({"db", "query", db, next});
    const Outcome b = esteira({"db", "query", db, next});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_NE(a.out, b.out);

    r = esteira({"db", "query", db, "select count(*) n from korva_pcp.pre_etiqueta"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GE(r.out.split('\n', Qt::SkipEmptyParts).value(1).toInt(), 1000);

    r = esteira({"db", "query", db, "select :a || '-' || :b x from dual", "a=7", "b=sete"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).value(1), "7-sete");

    // An existing plant database is not overwritten by accident.
    EXPECT_NE(esteira({"db", "init", db}).code, 0);
}

// A command line that cannot be understood exits 2 with the usage; a database or module that
// cannot be used exits 1. Either names what is wrong.
TEST(EsteiraCli, ClearErrorsForBadInput) {
    TempDir tmp;
    const QString missing = tmp.path("nao-existe.db");
    struct Case {
        QStringList args;
        int code;
        QString fragment;
    } cases[] = {
        {{"run", "--db", missing, "--modal", "0", "--seconds", "1"}, 1, missing},
        {{"db", "query", missing, "select 1 from dual"}, 1, missing},
        {{"run", "--modal", "2", "--db", missing}, 2, "--modal"},
        {{"voar"}, 2, "voar"},
        {{"run", "--db", "DB", "--module", tmp.path("nao-ha.so")}, 1, "nao-ha.so"},
        {{"db", "query", "TEXT", "select 1 from dual"}, 1, "TEXT"},
        {{"run", "--db", "TEXT", "--seconds", "1"}, 1, "TEXT"},
        {{"db", "query"}, 2, "db query"},
        {{"run", "--db"}, 2, "--db needs a value"},
        {{"run", "--voar", "1"}, 2, "unknown option \"--voar\""},
        {{"run", "--db", "DB", "--db", "DB"}, 2, "--db given twice"},
        {{"run", "--seconds", "logo"}, 2, "--seconds"},
        {{"run", "DB"}, 2, "unexpected argument"},
        {{"demo", "--db", missing, "--modal"}, 2, "--modal needs a value"},
        {{"db", "init", missing, "--voar"}, 2, "unknown option \"--voar\""},
        {{"db", "init", missing, "DB"}, 2, "more than one database file"},
        {{"db", "init"}, 2, "needs a FILE"},
        {{"dialog", "search", "--db", "DB", "--result"}, 2, "--result needs a value"},
        {{"dialog", "search", "--db", "DB", "--result", "0", "select 1 from dual"}, 2, "--result"},
        {{"--voar", "run"}, 2, "unknown option \"--voar\""},
    };
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    const QString text = tmp.path("notas.txt");  // a file that is no plant database
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database\n");
    f.close();
    for (auto& c : cases) {
        c.args.replaceInStrings(QRegularExpression("^DB$"), db);
        c.args.replaceInStrings(QRegularExpression("^TEXT$"), text);
        c.fragment.replace(QRegularExpression("^TEXT$"), text);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = esteira(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.fragment)) << r.err.toStdString();
        EXPECT_EQ(r.err.contains("usage:"), c.code == 2) << r.err.toStdString();
    }
    // Nothing was created by a command that was refused.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(EsteiraCli, HelpGoesToStandardOutput) {
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"sim", "scale", "--help"},
                                    QStringList{"sim", "reader", "-h"}, QStringList{"sim", "printer", "--help"},
                                    QStringList{"dialog", "search", "--help"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = esteira(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage:")) << r.out.toStdString();
    }
}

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
    for (const char* modal : {"0", "1"}) {
        const Outcome r = esteira({"run", "--db", db, "--modal", modal, "--seconds", "1"});
        EXPECT_EQ(r.code, 0) << modal << ": " << r.err.toStdString();
    }
}

TEST(EsteiraCli, DemoCreatesItsDatabaseOnceAndReusesIt) {
    TempDir tmp;
    const QString db = tmp.path("demo/demo.db");
    for (const char* expected : {"created demo plant database", "using demo plant database"}) {
        const Outcome r = esteira({"demo", "--db", db, "--modal", "0", "--seconds", "0.5"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(expected)) << r.out.toStdString();
    }
}
