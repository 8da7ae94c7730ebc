// The station log over a long shift: the screen keeps the newest lines up to its bound, the log
// file gets every line, and the file turns over by size so that it stays bounded too.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>

#include "station/ArquivoLog.h"
#include "station/MonitorEstacao.h"
#include "support/TempDir.h"
#include "support/UmaskGuard.h"

namespace {

QStringList linhasDe(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(MonitorEstacaoTest, TheScreenKeepsTheNewestLinesAndTheFileEveryLine) {
    TempDir pasta;
    QPlainTextEdit memo;
    station::MonitorEstacao monitor(&memo);
    const QString arquivo = pasta.path("estacao.log");
    ASSERT_TRUE(monitor.gravarEm(arquivo));
    constexpr int kLinhas = station::MonitorEstacao::kLinhasNoMonitor + 100;
    for (int i = 0; i < kLinhas; ++i) monitor.Monitoragem(QStringLiteral("linha %1").arg(i));

    const QStringList tela = memo.toPlainText().split('\n');
    ASSERT_EQ(tela.size(), station::MonitorEstacao::kLinhasNoMonitor);
    EXPECT_TRUE(tela.first().endsWith(": linha 100")) << tela.first().toStdString();
    EXPECT_TRUE(tela.last().endsWith(QStringLiteral(": linha %1").arg(kLinhas - 1))) << tela.last().toStdString();

    const QStringList gravadas = linhasDe(arquivo);
    ASSERT_EQ(gravadas.size(), kLinhas);
    EXPECT_TRUE(gravadas.first().endsWith(": linha 0"));
    EXPECT_EQ(gravadas.last(), tela.last());
}

TEST(MonitorEstacaoTest, AFileThatCannotBeOpenedIsSaidAndTheScreenGoesOn) {
    TempDir pasta;
    QPlainTextEdit memo;
    station::MonitorEstacao monitor(&memo);
    QString erro;
    EXPECT_FALSE(monitor.gravarEm(pasta.path("nao/existe/estacao.log"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    monitor.Monitoragem(QStringLiteral("ainda aqui"));
    EXPECT_TRUE(memo.toPlainText().endsWith(": ainda aqui"));
}

// Past its size the file becomes FILE.1, FILE.1 becomes FILE.2, and the oldest beyond the kept
// ones goes; read from the oldest file to the current one, the lines are the newest, in order.
TEST(MonitorEstacaoTest, TheLogFileTurnsOverBySizeAndKeepsTheNewestLinesInOrder) {
    TempDir pasta;
    const QString arquivo = pasta.path("estacao.log");
    constexpr qint64 kLimite = 1000;
    {
        station::ArquivoLog log(arquivo, kLimite, 2);
        ASSERT_TRUE(log.aberto()) << log.erro().toStdString();
        for (int i = 0; i < 100; ++i) log.escrever({QStringLiteral("linha %1 ").arg(i, 3, 10, QChar('0')).repeated(4)});
    }
    EXPECT_FALSE(QFile::exists(arquivo + ".3"));
    QStringList todas;
    for (const QString& f : {arquivo + ".2", arquivo + ".1", arquivo}) {
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
        EXPECT_LE(QFile(f).size(), kLimite) << f.toStdString();
        todas += linhasDe(f);
    }
    ASSERT_FALSE(todas.isEmpty());
    EXPECT_TRUE(todas.last().startsWith("linha 099"));
    const int primeira = todas.first().mid(6, 3).toInt();
    EXPECT_GT(primeira, 0) << "nothing was dropped";
    for (int i = 0; i < todas.size(); ++i)
        EXPECT_TRUE(todas[i].startsWith(QStringLiteral("linha %1").arg(primeira + i, 3, 10, QChar('0'))))
            << todas[i].toStdString();
}

}  // namespace

namespace {

// The log tells of the plant's boxes: the files it makes, the turned-over ones too, are for the
// station's user and group whatever the umask; a log file that was there keeps its mode.
TEST(MonitorEstacaoTest, LogFilesMadeHereAreForOwnerAndGroupOnly) {
    TempDir pasta;
    for (const mode_t mascara : {mode_t(0022), mode_t(0000)}) {
        SCOPED_TRACE(mascara);
        UmaskGuard umask(mascara);
        const QString arquivo = pasta.path(QString("estacao%1.log").arg(mascara));
        {
            station::ArquivoLog log(arquivo, 100, 3);
            ASSERT_TRUE(log.aberto()) << log.erro().toStdString();
            for (int i = 0; i < 10; ++i) log.escrever({QStringLiteral("linha %1 ").arg(i).repeated(4)});
        }
        for (const QString& f : {arquivo, arquivo + ".1", arquivo + ".2", arquivo + ".3"}) {
            SCOPED_TRACE(f.toStdString());
            EXPECT_EQ(modoDe(f), 0640);
        }
    }
    const QString existente = pasta.path("existente.log");
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    station::ArquivoLog log(existente);
    ASSERT_TRUE(log.aberto());
    log.escrever({"depois"});
    EXPECT_EQ(modoDe(existente), 0644);
    EXPECT_EQ(linhasDe(existente), QStringList({"antes", "depois"}));
}

}  // namespace
