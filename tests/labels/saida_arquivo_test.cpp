// A port written as a file: the label's file is created afresh in a folder of this user's, never
// through a link or into another file; devices are opened as devices.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "support/UmaskGuard.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/SaidaImpressora.h"

namespace {

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Why the route refused to open, or "" when it opened.
QString recusa(const QString& porta) {
    const auto saida = labels::saidaImpressora(porta, false);
    if (!saida->abrir()) return saida->erro();
    saida->fechar();
    return {};
}

bool enviou(const QString& porta) {
    try {
        labels::EnviarTextoImpressora("^XA^FDX^FS^XZ", porta);
        return true;
    } catch (const labels::ErroImpressao& e) {
        EXPECT_EQ(e.mensagem(), "Problemas ao abrir conexão com a porta " + porta + " da impressora !");
        return false;
    }
}

// A link planted where the label's file goes is never written through, to a file or to a device,
// unless it stands in a folder nobody else can write to and leads to a device.
TEST(SaidaArquivo, APlantedLinkIsNeverWrittenThrough) {
    TempDir tmp;
    const QString alvo = tmp.path("alvo");
    gravar(alvo, "intocado");
    const QString aberta = tmp.path("aberta");  // a folder anyone can write to, like /tmp
    ASSERT_TRUE(QDir().mkdir(aberta));
    ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 0777), 0);
    const struct {
        const char* oque;
        QString link;
        QString para;
        bool segue;
    } casos[] = {
        {"to a file", tmp.path("etiqueta.prn"), alvo, false},
        {"to a file that is not there yet", tmp.path("nova.prn"), tmp.path("criado-pelo-link"), false},
        {"to a device, from a folder anyone can write to", aberta + "/porta", "/dev/null", false},
        {"to a device, from this user's folder", tmp.path("lp"), "/dev/null", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        ASSERT_TRUE(QFile::link(c.para, c.link));
        EXPECT_EQ(enviou(c.link), c.segue);
        if (!c.segue) {
            EXPECT_TRUE(recusa(c.link).contains("é um link")) << qPrintable(recusa(c.link));
        }
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
    }
    EXPECT_EQ(ler(alvo), "intocado");
    EXPECT_FALSE(QFile::exists(tmp.path("criado-pelo-link")));
}

// The previous label's file is replaced, not rewritten: another name of the same file keeps
// what it held.
TEST(SaidaArquivo, AnExistingFileIsReplacedNotWrittenInto) {
    TempDir tmp;
    const QString porta = tmp.path("etiqueta.prn"), outro = tmp.path("outro-nome");
    gravar(porta, "anterior");
    ASSERT_EQ(::link(QFile::encodeName(porta).constData(), QFile::encodeName(outro).constData()), 0);
    ASSERT_TRUE(enviou(porta));
    EXPECT_EQ(ler(porta), "^XA^FDX^FS^XZ\r\n");
    EXPECT_EQ(ler(outro), "anterior");
}

// A folder of another user could hold anything at the label's name by the time it is written.
TEST(SaidaArquivo, AFolderOfAnotherUserIsRefusedByName) {
    TempDir tmp;
    QString pasta = QDir::rootPath();  // root's, when this is not root
    if (::geteuid() == 0) {
        pasta = tmp.path("de-outro");
        ASSERT_TRUE(QDir().mkdir(pasta));
        ASSERT_EQ(::chown(QFile::encodeName(pasta).constData(), 65534, 65534), 0);  // nobody
    }
    const QString porta = QDir(pasta).filePath("etiqueta-esteira.prn");
    EXPECT_FALSE(enviou(porta));
    EXPECT_EQ(recusa(porta), QString("a pasta \"%1\" pertence a outro usuário").arg(QDir::cleanPath(pasta)));
    EXPECT_FALSE(QFile::exists(porta));
}

TEST(SaidaArquivo, TheLabelsFileIsForItsOwnerAndGroupWhateverTheUmask) {
    TempDir tmp;
    for (const mode_t m : {mode_t(0022), mode_t(0000)}) {
        SCOPED_TRACE(m);
        UmaskGuard umask(m);
        const QString porta = tmp.path(QString("etiqueta-%1.prn").arg(m));
        ASSERT_TRUE(enviou(porta));
        EXPECT_EQ(modoDe(porta), 0640);
    }
}

TEST(SaidaArquivo, DevicesAreOpenedAsDevices) {
    EXPECT_TRUE(enviou("NUL"));
    EXPECT_TRUE(enviou("/dev/null"));
    EXPECT_FALSE(enviou("/dev/esteira-sem-porta"));
    EXPECT_FALSE(QFile::exists("/dev/esteira-sem-porta"));
    TempDir tmp;
    EXPECT_FALSE(enviou(tmp.path("")));  // a folder is no port
}

}  // namespace
