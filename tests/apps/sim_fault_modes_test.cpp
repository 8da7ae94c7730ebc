// `esteira sim KIND --fault MODE`: every simulator names its fault modes in its help, takes them
// one by one or as a list, refuses a name it does not know, and runs with them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include "support/SimProcess.h"

namespace {

constexpr int kEspera = 5000;

struct Tipo {
    const char* nome;
    QStringList argumentos;  // enough to start it
    QStringList modos;       // every fault mode it knows
};

const Tipo kTipos[] = {
    {"scale", {"--tcp", "127.0.0.1:0"}, {"damaged", "silent", "cut"}},
    {"reader", {"--tcp", "127.0.0.1:0", "--interval", "1000"}, {"double"}},
    {"printer", {"--tcp", "127.0.0.1:0"}, {"refuse", "stall", "reset", "paper-out", "head-open", "pause", "mute", "deaf"}},
    {"aplipack", {"--tcp", "127.0.0.1:0", "--script", "/dev/null"}, {"drop", "split", "garbage", "silent"}},
    {"torfresma", {"--connect", "127.0.0.1:9", "--script", "/dev/null"},
     {"drop", "split", "garbage", "silent", "twice"}},
    {"plc", {"--tcp", "127.0.0.1:0"},
     {"refuse-write", "slow", "read-exception", "restart", "silent", "data-exception", "cold-restart", "lost-answer",
      "empty-data", "repeat-data"}},
};

QProcess* correr(QProcess& p, const QStringList& args) {
    p.start(ESTEIRA_BIN_DIR "/esteira", QStringList{"sim"} + args);
    return &p;
}

TEST(SimFaultModes, HelpNamesEveryModeAndAnUnknownModeIsAUsageError) {
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        QProcess ajuda;
        correr(ajuda, {tipo.nome, "--help"});
        ASSERT_TRUE(ajuda.waitForFinished(kEspera));
        const QString texto = QString::fromUtf8(ajuda.readAllStandardOutput());
        EXPECT_TRUE(texto.contains("--fault")) << texto.toStdString();
        for (const QString& modo : tipo.modos) EXPECT_TRUE(texto.contains("    " + modo + " ")) << modo.toStdString();

        QProcess errado;
        correr(errado, QStringList{tipo.nome} + tipo.argumentos + QStringList{"--fault", tipo.modos.first() + ",bogus"});
        ASSERT_TRUE(errado.waitForFinished(kEspera));
        EXPECT_EQ(errado.exitCode(), 2);
        const QByteArray erro = errado.readAllStandardError();
        EXPECT_TRUE(erro.contains("unknown fault mode \"bogus\"") && erro.contains("usage:")) << erro.constData();
        EXPECT_TRUE(errado.readAllStandardOutput().isEmpty());
    }
}

// Each simulator takes all its modes at once, from a list and a repeated option alike, and starts.
TEST(SimFaultModes, AllModesTogetherStart) {
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        QStringList modos = tipo.modos;
        const QString ultimo = modos.takeLast();
        QStringList falhas{"--fault", ultimo};
        if (!modos.isEmpty()) falhas = QStringList{"--fault", modos.join(',')} + falhas;
        SimProcess sim(QStringList{tipo.nome} + tipo.argumentos + falhas);
        EXPECT_FALSE(sim.readLine(kEspera).isEmpty()) << sim.errors().toStdString();
        EXPECT_EQ(sim.process.state(), QProcess::Running) << sim.errors().toStdString();
    }
}

// The program's printer, refusing: a label's connection is closed at once and nothing is stored.
TEST(SimFaultModes, ARefusingPrinterClosesEachConnection) {
    SimProcess sim({"printer", "--tcp", "127.0.0.1:0", "--fault", "refuse"});
    const QString primeira = sim.readLine(kEspera);
    ASSERT_TRUE(primeira.startsWith("listening on 127.0.0.1:")) << primeira.toStdString();
    QTcpSocket s;
    s.connectToHost("127.0.0.1", static_cast<quint16>(primeira.section(':', -1).toUInt()));
    ASSERT_TRUE(s.waitForConnected(kEspera));
    s.write("^XA^XZ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, kEspera))
        << "the printer kept the connection";
    EXPECT_TRUE(sim.readLine(kEspera).startsWith("refused 127.0.0.1:"));
}

}  // namespace
