#include "labels/SaidaArquivo.h"

#include "labels/EsperaImpressora.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace labels {

namespace {

#ifdef Q_OS_UNIX


struct Aberto {
    int fd = -1;
    QString erro;
};

Aberto falhou(const QString& erro) { return {-1, erro}; }

// A folder that only this user (or the system) can change: a link in it was put there by one of them.
bool pastaDoSistemaOuMinha(const QByteArray& pasta) {
    struct stat st {};
    if (::lstat(pasta.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & 0022) == 0;
}

Aberto abrirDispositivo(const QByteArray& nativo, int opcoes) {
    // No O_CREAT: a device that is not there is a port that is not there.
    const int fd = ::open(nativo.constData(), O_NOCTTY | O_CLOEXEC | opcoes);
    if (fd < 0) return falhou(textoErrno(errno));
    return {fd, {}};
}

// The print file of this label, created afresh: the previous label's file goes first, and the
// creation fails on anything else at the name, a link above all, instead of writing through it.
Aberto criarArquivo(const QString& caminho, const QByteArray& nativo, bool existia) {
    const QString pasta = QFileInfo(caminho).absolutePath();
    const QByteArray pastaNativa = QFile::encodeName(pasta);
    struct stat link {}, st {};
    if (::lstat(pastaNativa.constData(), &link) != 0 || ::stat(pastaNativa.constData(), &st) != 0)
        return falhou(QStringLiteral("pasta \"%1\": %2").arg(pasta, textoErrno(errno)));
    if (!S_ISDIR(st.st_mode)) return falhou(QStringLiteral("\"%1\" não é uma pasta").arg(pasta));
    if (st.st_uid != ::geteuid() || link.st_uid != ::geteuid())
        return falhou(QStringLiteral("a pasta \"%1\" pertence a outro usuário").arg(pasta));
    if (existia && ::unlink(nativo.constData()) != 0 && errno != ENOENT)
        return falhou(QStringLiteral("\"%1\": %2").arg(caminho, textoErrno(errno)));
    const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0) return falhou(QStringLiteral("\"%1\": %2").arg(caminho, textoErrno(errno)));
    return {fd, {}};
}

// acesso: O_WRONLY, or O_RDWR for a port that is also read (a device only, never a file).
Aberto abrirCaminho(const QString& caminho, int acesso) {
    const QByteArray nativo = QFile::encodeName(caminho);
    // What stands in /dev is a device, there or not (no printer on LPT1): never made a file.
    const bool emDev = QFileInfo(caminho).absoluteFilePath().startsWith(QLatin1String("/dev/"));
    const bool leitura = acesso == O_RDWR;
    const int extra = leitura ? O_NONBLOCK : 0;  // a port that is read waits on poll(), never in read()
    const QString naoSerial = QStringLiteral("\"%1\" não é uma porta serial").arg(caminho);
    struct stat st {};
    if (::lstat(nativo.constData(), &st) != 0) {
        const int e = errno;
        if (e != ENOENT || emDev || leitura) return falhou(QStringLiteral("\"%1\": %2").arg(caminho, textoErrno(e)));
        return criarArquivo(caminho, nativo, false);
    }
    if (S_ISDIR(st.st_mode)) return falhou(QStringLiteral("\"%1\" é uma pasta").arg(caminho));
    if (S_ISREG(st.st_mode) && leitura) return falhou(naoSerial);
    if (S_ISREG(st.st_mode)) return emDev ? abrirDispositivo(nativo, acesso | O_NOFOLLOW) : criarArquivo(caminho, nativo, true);
    if (!S_ISLNK(st.st_mode)) return abrirDispositivo(nativo, acesso | extra | O_NOFOLLOW);
    // A link is followed to a device only (/dev/serial/by-id/..., a simulator's port), and only
    // from a folder nobody else can plant it in.
    struct stat alvo {};
    const bool dispositivo = ::stat(nativo.constData(), &alvo) == 0 && !S_ISREG(alvo.st_mode) && !S_ISDIR(alvo.st_mode);
    if (dispositivo && pastaDoSistemaOuMinha(QFile::encodeName(QFileInfo(caminho).absolutePath())))
        return abrirDispositivo(nativo, acesso | extra);
    return falhou(QStringLiteral("\"%1\" é um link: a etiqueta não é gravada através dele").arg(caminho));
}

#endif

}  // namespace

int abrirPortaLeituraEscrita(const QString& caminho, QString& erro) {
    if (caminho.isEmpty()) {
        erro = QStringLiteral("no such port on this system");
        return -1;
    }
#ifdef Q_OS_UNIX
    const Aberto a = abrirCaminho(caminho, O_RDWR);
    erro = a.erro;
    return a.fd;
#else
    erro = QStringLiteral("no serial port reading on this system");
    return -1;
#endif
}

bool SaidaArquivo::abrir() {
    if (caminho_.isEmpty()) return falha(QStringLiteral("no such port on this system"));
#ifdef Q_OS_UNIX
    const Aberto a = abrirCaminho(caminho_, O_WRONLY);
    if (a.fd < 0) return falha(a.erro);
    // Unbuffered, so that a device that refuses the data fails the write, not a later close.
    if (!arquivo_.open(a.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(a.fd);
        return falha(arquivo_.errorString());
    }
#else
    arquivo_.setFileName(caminho_);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return falha(arquivo_.errorString());
#endif
    return true;
}

bool SaidaArquivo::escrever(const QByteArray& dados) {
    if (!arquivo_.isOpen()) return falha(QStringLiteral("port not open"));
    if (arquivo_.write(dados) != dados.size()) return falha(arquivo_.errorString());
    return true;
}

bool SaidaArquivo::fechar() {
    if (!arquivo_.isOpen()) return falha(QStringLiteral("port not open"));
    arquivo_.close();
    if (arquivo_.error() != QFileDevice::NoError) return falha(arquivo_.errorString());
    return true;
}

}  // namespace labels
