// Folders in the shared temporary folder that only this user may enter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFolder.h"
#include "support/TempDir.h"

namespace {

mode_t modo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(PrivateFolder, MadeOrCheckedForThisUserAlone) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> preparar;  // what stands at "alvo" beforehand
        bool ok;
        const char* motivo;  // part of the refusal
    } cases[] = {
        {"missing, parents too", [](const TempDir&) {}, true, ""},
        {"own folder open to everyone is closed",
         [](const TempDir& t) {
             QDir().mkpath(t.path("a/alvo"));
             ::chmod(QFile::encodeName(t.path("a/alvo")).constData(), 0777);
         },
         true, ""},
        {"a link to a folder is refused",
         [](const TempDir& t) {
             QDir().mkpath(t.path("outra"));
             QDir().mkpath(t.path("a"));
             QFile::link(t.path("outra"), t.path("a/alvo"));
         },
         false, "link"},
        {"a dangling link is refused",
         [](const TempDir& t) {
             QDir().mkpath(t.path("a"));
             QFile::link(t.path("nada"), t.path("a/alvo"));
         },
         false, "link"},
        {"a file is refused",
         [](const TempDir& t) {
             QDir().mkpath(t.path("a"));
             QFile f(t.path("a/alvo"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         false, "não é uma pasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        c.preparar(t);
        QString erro;
        const QString alvo = t.path("a/alvo");
        EXPECT_EQ(platform::privateFolder(alvo + "/", &erro), c.ok) << erro.toStdString();
        if (c.ok) {
            EXPECT_TRUE(QFileInfo(alvo).isDir());
            EXPECT_EQ(modo(alvo), 0700u);
        } else {
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
            EXPECT_FALSE(QFileInfo::exists(t.path("nada")));     // nothing made through a link
            if (QFileInfo::exists(t.path("outra"))) {
                EXPECT_NE(modo(t.path("outra")), 0700u);
            }
        }
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    TempDir t;
    const QString alvo = t.path("alheia");
    ASSERT_TRUE(QDir().mkpath(alvo));
    ASSERT_EQ(::chown(QFile::encodeName(alvo).constData(), 65534, 65534), 0);
    QString erro;
    EXPECT_FALSE(platform::privateFolder(alvo, &erro));
    EXPECT_TRUE(erro.contains(QString::fromUtf8("outro usuário"))) << erro.toStdString();
}
