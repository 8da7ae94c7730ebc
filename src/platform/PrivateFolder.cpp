#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

bool falha(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QString textoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

}  // namespace

bool privateFolder(const QString& path, QString* error) {
    const QString limpo = QDir::cleanPath(path);
#ifdef Q_OS_UNIX
    const QByteArray nativo = QFile::encodeName(limpo);
    const QString pai = QFileInfo(limpo).path();
    if (!QDir().mkpath(pai)) return falha(error, QStringLiteral("não foi possível criar \"%1\"").arg(pai));
    if (::mkdir(nativo.constData(), 0700) != 0 && errno != EEXIST)
        return falha(error, QStringLiteral("\"%1\": %2").arg(limpo, textoErrno(errno)));
    struct stat st {};
    if (::lstat(nativo.constData(), &st) != 0)
        return falha(error, QStringLiteral("\"%1\": %2").arg(limpo, textoErrno(errno)));
    if (S_ISLNK(st.st_mode)) return falha(error, QStringLiteral("\"%1\" é um link, não uma pasta").arg(limpo));
    if (!S_ISDIR(st.st_mode)) return falha(error, QStringLiteral("\"%1\" não é uma pasta").arg(limpo));
    if (st.st_uid != ::geteuid())
        return falha(error, QStringLiteral("a pasta \"%1\" pertence a outro usuário").arg(limpo));
    if ((st.st_mode & 0077) != 0 && ::chmod(nativo.constData(), 0700) != 0)
        return falha(error, QStringLiteral("\"%1\": %2").arg(limpo, textoErrno(errno)));
    return true;
#else
    if (!QDir().mkpath(limpo)) return falha(error, QStringLiteral("não foi possível criar \"%1\"").arg(limpo));
    return true;
#endif
}

}  // namespace platform
