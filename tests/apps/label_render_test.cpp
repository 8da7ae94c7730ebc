// `esteira label render` and the printer simulator's pictures, run as a person runs them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpSocket>

#include "support/SimPrinterProcess.h"
#include "support/TempDir.h"

namespace {

struct Saida {
    // Stays -1 when the program does not start, hangs or crashes, so such a run matches none of
    // the codes 0, 1 and 2 the tests expect.
    int codigo = -1;
    QString out, err;
};

// Runs the built program to its end and returns its exit code and both streams as UTF-8 text. A
// run longer than 60 s is killed and comes back as the default Saida, its output dropped.
Saida esteira(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The ASSERT needs a void function and leaves only this one: a failed open marks the test failed,
// but its caller goes on. The file is closed on return, so the program started next reads it
// whole.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

TEST(LabelRender, WritesOneImagePerLabelAtTheResolutionAsked) {
    TempDir tmp;
    // The second label gives ^LL600 but no ^PW, and is still expected 2400 wide like the first.
    gravar(tmp.path("duas.zpl"), "^XA\n^CI28\n^PW2400\n^LL1800\n^FO90,75^A0N,102,102^FDUMA^FS\n^XZ\n"
                                 "^XA^LL600^FO90,75^FDDUAS^FS^PQ2^XZ\n");
    const Saida r = esteira({"label", "render", tmp.path("duas.zpl"), "--png", tmp.path("e.png"), "--dpmm", "24"});
    ASSERT_EQ(r.codigo, 0) << qPrintable(r.err);
    // The first image takes the name as given, the second gets -2 before the extension; the paths
    // are printed one a line, in label order.
    EXPECT_EQ(r.out, tmp.path("e.png") + "\n" + tmp.path("e-2.png") + "\n");
    // One pixel per dot: ^PW2400 by ^LL1800 gives 2400 x 1800. A missing file would load as a null
    // image of size 0 x 0 and fail here.
    EXPECT_EQ(QImage(tmp.path("e.png")).size(), QSize(2400, 1800));
    EXPECT_EQ(QImage(tmp.path("e-2.png")).width(), 2400);
    // The command the preview does not draw is named, with its label.
    EXPECT_TRUE(r.err.contains("esteira label render: label 2: ^PQ2: not drawn")) << qPrintable(r.err);
}

TEST(LabelRender, ClearErrorsForBadInput) {
    TempDir tmp;
    gravar(tmp.path("ok.zpl"), "^XA^FO10,10^FDX^FS^XZ");
    gravar(tmp.path("vazio.zpl"), "sem etiqueta");
    const QString png = tmp.path("o.png");
    // Code 2 is a command line that is refused, code 1 a file that cannot be read, drawn or
    // written.
    const struct {
        QStringList args;
        int codigo;
        QString trecho;
    } casos[] = {
        {{"label"}, 2, "label needs render"},
        {{"label", "print"}, 2, "unknown label command"},
        {{"label", "render", "--png", png}, 2, "needs a FILE.zpl"},
        {{"label", "render", tmp.path("ok.zpl")}, 2, "needs --png OUT"},
        {{"label", "render", tmp.path("ok.zpl"), tmp.path("ok.zpl"), "--png", png}, 2, "takes one FILE.zpl"},
        {{"label", "render", tmp.path("ok.zpl"), "--png", png, "--dpmm", "10"}, 2, "--dpmm takes 8, 12 or 24"},
        {{"label", "render", tmp.path("ok.zpl"), "--png", png, "--dpmm", "oito"}, 2, "--dpmm"},
        {{"label", "render", tmp.path("ok.zpl"), "--png"}, 2, "--png needs a value"},
        {{"label", "render", tmp.path("ok.zpl"), "--png", png, "--voar"}, 2, "unknown option \"--voar\""},
        {{"label", "render", tmp.path("nao-ha.zpl"), "--png", png}, 1, "cannot read " + tmp.path("nao-ha.zpl")},
        {{"label", "render", tmp.path("vazio.zpl"), "--png", png}, 1, "holds no label"},
        {{"label", "render", tmp.path("ok.zpl"), "--png", tmp.path("nao/ha/o.png")}, 1, "cannot write"},
        {{"sim", "printer", "--tcp", "127.0.0.1:0", "--png"}, 2, "--png needs --out DIR"},
        {{"sim", "printer", "--tcp", "127.0.0.1:0", "--out", tmp.path("p"), "--dpmm", "12"}, 2, "--dpmm belongs to --png"},
        {{"sim", "printer", "--tcp", "127.0.0.1:0", "--out", tmp.path("p"), "--png", "--dpmm", "9"}, 2, "--dpmm takes"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const Saida r = esteira(c.args);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_TRUE(r.err.contains(c.trecho)) << qPrintable(r.err);
        // The usage goes with code 2 alone; a file error must not print it.
        EXPECT_EQ(r.err.contains("usage:"), c.codigo == 2) << qPrintable(r.err);
    }
    // The cases share this output name, so a picture left by any refused command shows here.
    EXPECT_FALSE(QFile::exists(png));
}

TEST(LabelRender, HelpGoesToStandardOutput) {
    for (const QStringList& args : {QStringList{"label", "--help"}, QStringList{"label", "render", "--help"}}) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        const Saida r = esteira(args);
        EXPECT_EQ(r.codigo, 0);
        EXPECT_TRUE(r.out.startsWith("usage: esteira label render")) << qPrintable(r.out);
    }
}

TEST(LabelRender, PrinterSimulatorDrawsWhatItReceives) {
    SimPrinterProcess sim({"--png", "--dpmm", "8"});
    ASSERT_TRUE(sim.running());
    QTcpSocket s;
    s.connectToHost("127.0.0.1", sim.porta());
    ASSERT_TRUE(s.waitForConnected(30000));
    s.write("^XA^PW800^LL600^FO30,25^A0N,34,34^FDUMA^FS^XZ");
    ASSERT_TRUE(s.waitForBytesWritten(30000));
    // Bytes still waiting are sent before the socket closes.
    s.disconnectFromHost();
    const QString linha = sim.linha();
    ASSERT_TRUE(linha.endsWith("label-0001.png")) << qPrintable(linha);
    // The picture's path is what follows the last " + " of the line; ^PW800 by ^LL600 gives 800 x
    // 600.
    EXPECT_EQ(QImage(linha.section(" + ", -1)).size(), QSize(800, 600));
}

}  // namespace
