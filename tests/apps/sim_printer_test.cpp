// `esteira sim printer`: a network label printer that keeps every label it receives.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <algorithm>
#include <csignal>

#include "support/SimPrinterProcess.h"
#include "support/TempDir.h"

namespace {

// Sends one connection's worth of data and closes it, as a printer client does.
void enviar(quint16 porta, const QByteArray& dados) {
    QTcpSocket s;
    s.connectToHost("127.0.0.1", porta);
    ASSERT_TRUE(s.waitForConnected(30000)) << qPrintable(s.errorString());
    if (!dados.isEmpty()) {
        s.write(dados);
        while (s.bytesToWrite() > 0) ASSERT_TRUE(s.waitForBytesWritten(30000));
    }
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(30000);
}

TEST(SimPrinter, StoresEveryConnectionAsOneLabelByteForByte) {
    SimPrinterProcess sim;
    ASSERT_TRUE(sim.running());
    const QByteArray primeira("^XA\r\n^FD\xC3\xA7\0\xFF^FS\n^XZ", 17);
    const QByteArray segunda(70000, 'Z');  // more than one read's worth
    enviar(sim.porta(), primeira);
    enviar(sim.porta(), QByteArray());  // a probe without data is no label
    enviar(sim.porta(), segunda);
    EXPECT_EQ(sim.etiquetas(2), (QList<QByteArray>{primeira, segunda}));
}

TEST(SimPrinter, StopsCleanlyOnSigintAndSigterm) {
    for (const int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sinal);
        SimPrinterProcess sim;
        ASSERT_TRUE(sim.running());
        enviar(sim.porta(), "^XA^XZ");
        EXPECT_EQ(sim.etiquetas(1), QList<QByteArray>{"^XA^XZ"});
        ASSERT_EQ(::kill(static_cast<pid_t>(sim.processo().processId()), sinal), 0);
        EXPECT_EQ(sim.linha(), "stopped, labels received: 1");
        ASSERT_TRUE(sim.processo().waitForFinished(30000));
        EXPECT_EQ(sim.processo().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.processo().exitCode(), 0);
    }
}

// As a ZPL printer: ~HS is answered with the three status strings and is no part of the label.
TEST(SimPrinter, AnswersHostStatusAndKeepsItOutOfTheLabel) {
    SimPrinterProcess sim;
    ASSERT_TRUE(sim.running());
    QTcpSocket s;
    s.connectToHost("127.0.0.1", sim.porta());
    ASSERT_TRUE(s.waitForConnected(30000)) << qPrintable(s.errorString());
    s.write("^XA^FDCaixa^FS^XZ~HS");
    QByteArray status;
    while (status.count("\x03\r\n") < 3 && s.waitForReadyRead(30000)) status += s.readAll();
    EXPECT_EQ(status,
              "\x02" "030,0,0,1218,000,0,0,0,000,0,0,0\x03\r\n"
              "\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n"
              "\x02" "1234,0\x03\r\n");
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(30000);
    EXPECT_EQ(sim.etiquetas(1), QList<QByteArray>{"^XA^FDCaixa^FS^XZ"});
}

// The serial printer as a program: a port linked where asked, labels ended by each ~HS and
// answered, stopped cleanly (its link gone).
TEST(SimPrinter, ASerialPrinterOnAPseudoTerminal) {
    TempDir tmp;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ESTEIRA_BIN_DIR "/esteira", {"sim", "printer", "--pty", tmp.path("COM3"), "--out", tmp.path("")});
    ASSERT_TRUE(p.waitForStarted(30000));
    auto linha = [&p] {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000)) return QString();
        return QString::fromUtf8(p.readLine()).trimmed();
    };
    const QString primeira = linha();
    ASSERT_TRUE(primeira.startsWith("listening on " + tmp.path("COM3") + " (/dev/pts/")) << qPrintable(primeira);
    {
        QFile porta(tmp.path("COM3"));
        ASSERT_TRUE(porta.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        ASSERT_EQ(porta.write("^XA^FDCaixa^FS^XZ~HS"), 20);
        EXPECT_EQ(linha(), "label 1: 17 bytes from " + tmp.path("COM3") + " -> " + tmp.path("label-0001.prn"));
    }
    QFile f(tmp.path("label-0001.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "^XA^FDCaixa^FS^XZ");
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
    EXPECT_EQ(linha(), "stopped, labels received: 1");
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(tmp.path("COM3")).isSymLink()) << "the port's link outlived the printer";
}

// Each fault mode has its line of help: its name and what it does.
TEST(SimPrinter, HelpDescribesEachFaultMode) {
    QProcess p;
    p.start(ESTEIRA_BIN_DIR "/esteira", {"sim", "printer", "--help"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const char* modo : {"refuse", "stall", "reset", "paper-out", "head-open", "pause", "mute", "deaf"}) {
        SCOPED_TRACE(modo);
        const auto linha = std::find_if(linhas.begin(), linhas.end(), [&](const QString& l) {
            return l.trimmed().startsWith(QString(modo) + "  ");
        });
        ASSERT_NE(linha, linhas.end());
        EXPECT_GT(linha->trimmed().size(), qstrlen(modo) + 10) << qPrintable(*linha);
    }
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                            [](const QString& l) { return l.trimmed().startsWith("--pty PORT  "); }))
        << "the serial printer has no help";
}

TEST(SimPrinter, RefusesABadCommandLine) {
    const QStringList casos[] = {
        {},
        {"--tcp"},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:porta"},
        {"--tcp", "127.0.0.1:70000"},
        {"--tcp", "127.0.0.1:0", "--baud", "9600"},
        {"--pty"},
        {"--tcp", "127.0.0.1:0", "--pty", "/tmp/nao-criada/COM3"},
        {"--pty", "/tmp/nao-criada/COM3", "--png"},
        {"--pty", "/tmp/nao-criada/COM3", "--fault", "stall"},
        {"--pty", "/tmp/nao-criada/COM3", "--fault", "pause,deaf"},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        QProcess p;
        p.start(ESTEIRA_BIN_DIR "/esteira", QStringList{"sim", "printer"} + args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2);
        const QByteArray erro = p.readAllStandardError();
        EXPECT_TRUE(erro.startsWith("esteira: ") && erro.contains("usage:")) << erro.constData();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

}  // namespace
