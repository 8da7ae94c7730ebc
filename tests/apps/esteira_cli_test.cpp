// The esteira program as a person runs it: the database tool and the host.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome esteira(const QStringList& args, int timeoutMs = 60000) {
    // A temporary folder of its own, as each station has: parallel runs print the same box
    // numbers, and a shared print folder would make them share names.
    TempDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.dir.path());
    QProcess p;
    p.setProcessEnvironment(env);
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
        // Checked before the demo database is made.
        {{"demo", "--db", missing, "--modal", "7"}, 2, "--modal"},
        {{"demo", "--db", missing, "--seconds", "-1"}, 2, "--seconds"},
        {{"demo", "--db", missing, "--sim-faults", "voar"}, 2, "no fault mode \"voar\""},
        {{"demo", "--db", missing, "--line", "aplipack", "--sim-faults", "split,double"}, 2, "\"double\""},
        {{"demo", "--db", missing, "--sim-faults"}, 2, "--sim-faults wants"},
        {{"demo", "--db", missing, "--linger", "2"}, 2, "--linger belongs to --headless"},
        {{"demo", "--db", missing, "--headless", "--linger", "-1"}, 2, "--linger takes"},
        {{"demo", "--db", missing, "--reread", "50"}, 2, "--reread takes"},
        // An empty output name is no file; it must not open a preview instead.
        {{"dialog", "error-table", "--db", "DB", "--pdf", ""}, 2, "--pdf"},
        {{"db", "query", "--voar", "DB", "select 1 from dual"}, 2, "unknown option \"--voar\""},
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

// Every command and sub-command explains itself on stdout, naming itself in the first line, and
// does nothing else (no database is created, no window opened).
TEST(EsteiraCli, HelpGoesToStandardOutput) {
    struct Case {
        QStringList args;
        QString names;  // what the usage's first line shows
    } cases[] = {
        {{"--help"}, "esteira"},
        {{"-h"}, "esteira"},
        {{"db", "--help"}, "esteira db"},
        {{"db", "init", "--help"}, "esteira db init"},
        {{"db", "query", "-h"}, "esteira db query"},
        {{"run", "--help"}, "esteira run"},
        {{"demo", "--help"}, "esteira demo"},
        {{"demo", "--db", "DB", "--help"}, "esteira demo"},
        {{"sim", "--help"}, "esteira sim"},
        {{"sim", "scale", "--help"}, "esteira sim scale"},
        {{"sim", "reader", "-h"}, "esteira sim reader"},
        {{"sim", "printer", "--help"}, "esteira sim printer"},
        {{"dialog", "--help"}, "esteira dialog"},
        {{"dialog", "search", "--help"}, "esteira dialog"},
    };
    TempDir tmp;
    const QString db = tmp.path("nao-criar.db");
    for (auto& c : cases) {
        c.args.replaceInStrings(QRegularExpression("^DB$"), db);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = esteira(c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage:")) << r.out.toStdString();
        EXPECT_TRUE(r.out.section('\n', 0, 1).contains(c.names)) << r.out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(db));

    const Outcome v = esteira({"--version"});
    EXPECT_EQ(v.code, 0) << v.err.toStdString();
    EXPECT_TRUE(QRegularExpression("^esteira \\d+\\.\\d+\\.\\d+\n$").match(v.out).hasMatch()) << v.out.toStdString();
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

TEST(EsteiraCli, AJournalThatCannotBeReadMidRunIsToldAndTheHostGoesOn) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 shell";
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db, "--demo"}).code, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.dir.path());
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"), {"run", "--db", db, "--modal", "0", "--seconds", "3"});
    ASSERT_TRUE(host.waitForStarted());
    QThread::msleep(1200);
    // The journal table goes away under the running host, as a plant's migration could do it.
    QProcess shell;
    shell.start("sqlite3", {db + ".korva_pcp", "alter table producao_automatica rename to producao_automatica_x"});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    ASSERT_TRUE(host.waitForFinished(30000));
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err.count("the journal cannot be read now"), 1) << err.toStdString();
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

// The unattended demo starts through the window's own start, takes its boxes from the simulated
// line of each conveyor kind, stops after N boxes and ends with one JSON line; --faults mixes
// failures in.
TEST(EsteiraCli, HeadlessDemoHandlesItsBoxesAndPrintsTheSummary) {
    struct Case {
        QStringList args;
        QString json;
        QString falha;  // a failure the run must have recorded (boxes may also be drawn as samples)
    } cases[] = {
        {{"--boxes", "3"}, R"({"boxes":3,"good":3,"failed":{},"labels":3,)", ""},
        {{"--boxes", "4", "--faults"}, R"({"boxes":4,"good":3,"failed":{"ERROR_0004":1},"labels":3,)", ""},
        {{"--line", "aplipack", "--boxes", "4", "--faults"}, R"({"boxes":4,)", R"("ERROR_0023":1)"},
        {{"--line", "torfresma", "--boxes", "4", "--faults"}, R"({"boxes":4,)", R"("ERROR_0024":1)"},
        {{"--line", "asuan", "--boxes", "4", "--faults"}, R"({"boxes":4,)", R"("ERROR_0010":1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TempDir tmp;
        const QString log = tmp.path("estacao.log");
        const Outcome r = esteira(QStringList{"demo", "--headless", "--db", tmp.path("demo.db"), "--log", log} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split('\n');
        EXPECT_TRUE(lines.last().startsWith(c.json)) << r.out.toStdString();
        EXPECT_TRUE(lines.last().endsWith("}")) << r.out.toStdString();
        EXPECT_TRUE(lines.last().contains(c.falha)) << r.out.toStdString();
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains("Finally do execute \"Terminate\"")) << text.toStdString();
    }
}

TEST(EsteiraCli, ATermSignalStopsTheStationAsItsOperatorDoes) {
    for (const char* linha : {"serial", "asuan"}) {
        SCOPED_TRACE(linha);
        TempDir tmp;
        const QString log = tmp.path("estacao.log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.dir.path());
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.start(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"),
                   {"demo", "--headless", "--line", linha, "--db", tmp.path("demo.db"), "--log", log, "--boxes", "100000"});
        ASSERT_TRUE(demo.waitForStarted());
        // Until the station has recorded a box.
        QElapsedTimer relogio;
        relogio.start();
        QString texto;
        while (!texto.contains("Gerado Numero Caixa") && relogio.elapsed() < 30000) {
            QThread::msleep(100);
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) texto = QString::fromUtf8(f.readAll());
        }
        ASSERT_TRUE(texto.contains("Gerado Numero Caixa")) << "no box within 30 s";
        demo.terminate();  // SIGTERM
        ASSERT_TRUE(demo.waitForFinished(30000)) << "the station did not stop on SIGTERM";
        const QString out = QString::fromUtf8(demo.readAllStandardOutput());
        EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        EXPECT_TRUE(out.trimmed().split('\n').last().startsWith("{\"boxes\":")) << out.toStdString();
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n');
        EXPECT_FALSE(linhas.filter("Finally do execute \"Terminate\"").isEmpty());
        if (QLatin1String(linha) == QLatin1String("asuan")) {
            // The PLC's ready flag is the last flag written, and it is down.
            const QStringList pronto = linhas.filter("DSR: ");
            ASSERT_FALSE(pronto.isEmpty());
            EXPECT_TRUE(pronto.last().endsWith("= 0")) << pronto.last().toStdString();
            EXPECT_FALSE(pronto.last().contains("Falha")) << pronto.last().toStdString();
        }
    }
}

// The demo's station parameters belong to its own workstations: on a machine whose name the demo
// plant does not know, the demo runs as ESTEIRA-DEMO and says so.
TEST(EsteiraCli, TheDemoRunsAsItsOwnWorkstationWhateverTheMachineIsCalled) {
    TempDir tmp;
    const QByteArray antes = qgetenv("ClientName");
    qputenv("ClientName", "ESTACAO01");
    const Outcome r = esteira({"demo", "--headless", "--boxes", "2", "--db", tmp.path("demo.db")});
    if (antes.isNull())
        qunsetenv("ClientName");
    else
        qputenv("ClientName", antes);
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("the demo runs as workstation ESTEIRA-DEMO, not ESTACAO01")) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().split('\n').last().startsWith(R"({"boxes":2,"good":2,)")) << r.out.toStdString();
}

// A reading that a simulator's fault swallows comes round again, so every box the line sent
// leaves a journal row naming its pre-label; the readings log says what was sent, re-reads
// included, and the summary counts them.
TEST(EsteiraCli, HeadlessDemoReadsAgainWhatAFaultSwallowed) {
    const QStringList cases[] = {
        {"--line", "aplipack", "--sim-faults", "silent"},
        {"--line", "torfresma", "--sim-faults", "drop"},
        {"--line", "torfresma", "--sim-faults", "silent"},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c.join(' ').toStdString());
        TempDir tmp;
        const QString db = tmp.path("demo.db");
        const QString leituras = tmp.path("leituras.txt");
        const Outcome r =
            esteira(QStringList{"demo", "--headless", "--boxes", "3", "--db", db, "--readings-log", leituras} + c);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(leituras);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList enviadas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // The second box went out with the fault on, and once more after it.
        ASSERT_GE(enviadas.size(), 4) << r.out.toStdString();
        EXPECT_EQ(enviadas.count(enviadas.at(1)), 2) << r.out.toStdString();
        EXPECT_TRUE(r.out.trimmed().split('\n').last().contains(QStringLiteral("\"readings\":%1,").arg(enviadas.size())))
            << r.out.toStdString();
        for (const QString& pre : enviadas) {
            const Outcome q = esteira({"db", "query", db,
                                       "select count(*) n from korva_pcp.producao_automatica where id_pre_etiqueta = :p",
                                       "p:int=" + pre});
            ASSERT_EQ(q.code, 0) << q.err.toStdString();
            EXPECT_GE(q.out.split('\n', Qt::SkipEmptyParts).value(1).toInt(), 1) << "pre-label " << pre.toStdString();
        }
    }
}

// Values are bound as typed text unless a type is asked for, so no digit is lost; a parameter
// that the statement does not name, one given twice, one missing and a value that is not of its
// type are refused before the statement runs.
TEST(EsteiraCli, QueryParametersKeepEveryDigitAndAreChecked) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    struct Case {
        QString sql;
        QStringList params;
        int code;
        QString expected;  // the value printed, or a fragment of the error
    } cases[] = {
        {"select :a x from dual", {"a=0100009"}, 0, "0100009"},
        {"select :a x from dual", {"a=12345678901234567890"}, 0, "12345678901234567890"},
        {"select :a || '|' x from dual", {"a=1.50"}, 0, "1.50|"},
        {"select :a x from dual", {"A=7"}, 0, "7"},
        {"select :a x from dual", {"a:text=007"}, 0, "007"},
        {"select :a + 1 x from dual", {"a:int=5"}, 0, "6"},
        {"select :a * 2 x from dual", {"a:float=1.25"}, 0, "2.5"},
        {"select to_char(:d + 1, 'dd/mm/yyyy hh24:mi') x from dual", {"d:date=15/12/2026"}, 0, "16/12/2026 00:00"},
        {"select to_char(:d, 'dd/mm/yyyy hh24:mi') x from dual", {"d:date=15/12/2026 13:45"}, 0, "15/12/2026 13:45"},
        {"select nvl(:a, 'nulo') x from dual", {"a:null"}, 0, "nulo"},
        {"select :a || :b x from dual", {"a=1", "b=2", "a=3"}, 2, "a given twice"},
        {"select :a x from dual", {"a=1", "A=2"}, 2, "given twice"},
        {"select :a x from dual", {"a=1", "b=2"}, 2, "b is not in the statement"},
        {"select :a || :b x from dual", {"a=1"}, 2, "b has no value"},
        {"select :a x from dual", {"a:int=12345678901234567890"}, 2, "a:int"},
        {"select :a x from dual", {"a:int=1.5"}, 2, "a:int"},
        {"select :a x from dual", {"a:float=um"}, 2, "a:float"},
        {"select :d x from dual", {"d:date=31/02/2026"}, 2, "d:date"},
        {"select :a x from dual", {"a:texto=1"}, 2, "texto"},
        {"select :a x from dual", {"a:null=1"}, 2, "a:null"},
        {"select :a x from dual", {"a"}, 2, "name=value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.sql + " " + c.params.join(' ')).toStdString());
        const Outcome r = esteira(QStringList{"db", "query", db, c.sql} + c.params);
        ASSERT_EQ(r.code, c.code) << r.err.toStdString();
        if (c.code == 0)
            EXPECT_EQ(r.out.toStdString(), ("X\n" + c.expected + "\n").toStdString());
        else
            EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
    }

    // A refused command line draws no number from the sequence: nothing ran.
    const QString next = "select korva_pcp.sq_numero_caixa.nextval n from dual";
    const Outcome first = esteira({"db", "query", db, next});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(esteira({"db", "query", db, next, "b=1"}).code, 2);
    const Outcome second = esteira({"db", "query", db, next});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_EQ(second.out.split('\n').value(1).toLongLong(), first.out.split('\n').value(1).toLongLong() + 1);
}

// One row is one line: tabs, line ends and backslashes inside values are escaped.
TEST(EsteiraCli, QueryOutputKeepsOneRowPerLine) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    const Outcome r = esteira({"db", "query", db, "select :a x, :b y, :c z from dual", "a=um\tdois",
                               "b=linha1\nlinha2\r", "c=C:\\korva\\n"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "X\tY\tZ\num\\tdois\tlinha1\\nlinha2\\r\tC:\\\\korva\\\\n\n");
}

namespace {

// Another program writing to the plant database: the sqlite3 shell inside an exclusive
// transaction, which keeps readers out until it commits.
class LockHolder {
public:
    explicit LockHolder(const QString& db) {
        shell.start("sqlite3", {db});
        // An exclusive locking mode keeps readers out too, as the plant files keep a write-ahead log.
        shell.write("PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\nUPDATE esteira_plantdb SET version = version;\n.print preso\n");
    }
    ~LockHolder() {
        if (shell.state() != QProcess::NotRunning) {
            shell.kill();
            shell.waitForFinished(10000);
        }
    }
    // True once the shell holds the lock (bounded wait).
    bool holding() {
        QElapsedTimer clock;
        clock.start();
        // The pragma answers with the mode first.
        while (clock.elapsed() < 30000) {
            while (shell.canReadLine())
                if (shell.readLine().trimmed() == "preso") return true;
            shell.waitForReadyRead(1000);
        }
        return false;
    }
    void release() {
        shell.write("COMMIT;\n");
        shell.closeWriteChannel();
        shell.waitForFinished(30000);
    }
    QProcess shell;
};

}  // namespace

// A database that another program is writing is waited for; when the writer finishes in time the
// command runs, else it is reported as locked (naming the writer), never as "no plant database".
TEST(EsteiraCli, LockedDatabaseIsWaitedForAndThenReportedAsLocked) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 shell";
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    const QString statement = "select count(*) n from korva_pcp.pre_etiqueta";

    {
        LockHolder writer(db);
        ASSERT_TRUE(writer.holding()) << writer.shell.readAllStandardError().toStdString();
        QProcess query;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ESTEIRA_BUSY_TIMEOUT_MS", "60000");
        query.setProcessEnvironment(env);
        query.start(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"), {"db", "query", db, statement});
        ASSERT_TRUE(query.waitForStarted(30000));
        // Still waiting for the writer, not refused at once.
        EXPECT_FALSE(query.waitForFinished(700)) << query.readAllStandardError().toStdString();
        writer.release();
        ASSERT_TRUE(query.waitForFinished(30000));
        EXPECT_EQ(query.exitCode(), 0) << query.readAllStandardError().toStdString();
        EXPECT_EQ(query.readAllStandardOutput().toStdString(), "N\n0\n");
    }
    {
        LockHolder writer(db);
        ASSERT_TRUE(writer.holding());
        QProcess query;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ESTEIRA_BUSY_TIMEOUT_MS", "300");
        query.setProcessEnvironment(env);
        query.start(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"), {"db", "query", db, statement});
        ASSERT_TRUE(query.waitForFinished(30000));
        const QString err = QString::fromUtf8(query.readAllStandardError());
        EXPECT_EQ(query.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("bloqueado")) << err.toStdString();
        EXPECT_TRUE(err.contains("sqlite3, processo " + QString::number(writer.shell.processId())))
            << err.toStdString();
        EXPECT_FALSE(err.contains("não é um banco de dados")) << err.toStdString();
    }
}

// Column headers are the statement's own names: an alias or column as Oracle names it, any other
// expression by its text in upper case without blanks, never the engine's rewrite of it.
TEST(EsteiraCli, QueryHeadersAreTheStatementsOwnNames) {
    TempDir tmp;
    const QString db = tmp.path("p.db");
    ASSERT_EQ(esteira({"db", "init", db}).code, 0);
    struct Case {
        QString sql;
        QString header;
    } cases[] = {
        {"select :a from dual", ":A"},
        {"select sysdate, user from dual", "SYSDATE\tUSER"},
        {"select 'A' || 'B', 1 + 2 from dual", "'A'||'B'\t1+2"},
        {"select to_char(sysdate, 'yyyy') from dual", "TO_CHAR(SYSDATE,'YYYY')"},
        {"select nvl(null, 1) n, 2 \"Dois\", dummy, d.dummy from dual d", "N\tDois\tDUMMY\tDUMMY"},
        {"select korva_pcp.sq_numero_caixa.nextval from dual", "NEXTVAL"},
        {"select * from dual", "DUMMY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const QStringList params = c.sql.contains(":a") ? QStringList{"a=1"} : QStringList{};
        const Outcome r = esteira(QStringList{"db", "query", db, c.sql} + params);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.section('\n', 0, 0).toStdString(), c.header.toStdString());
    }
}
