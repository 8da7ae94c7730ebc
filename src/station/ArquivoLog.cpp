#include "station/ArquivoLog.h"

#include <QTextStream>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace station {

ArquivoLog::ArquivoLog(QString caminho, qint64 limiteBytes, int antigos)
    : caminho_(std::move(caminho)), limite_(limiteBytes), antigos_(antigos) {
    abrir();
}

bool ArquivoLog::abrir() {
#ifdef Q_OS_UNIX
    // The log tells of the plant's boxes and orders: a file made here is for the station's user and
    // group, whatever the umask; a log that is there keeps the mode it has.
    const QByteArray nativo = QFile::encodeName(caminho_);
    int fd = ::open(nativo.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd >= 0 && ::fchmod(fd, 0640) != 0) {
        erro_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (fd < 0 && errno == EEXIST) fd = ::open(nativo.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        erro_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (arquivo_.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
#else
    arquivo_.setFileName(caminho_);
    if (arquivo_.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
#endif
    erro_ = arquivo_.errorString();
    return false;
}

void ArquivoLog::escrever(const QStringList& linhas) {
    if (!aberto() || linhas.isEmpty()) return;
    QByteArray dados;
    for (const QString& l : linhas) dados += l.toUtf8() + '\n';
    if (arquivo_.size() > 0 && arquivo_.size() + dados.size() > limite_) girar();
    if (!aberto()) return;
    if (arquivo_.write(dados) != dados.size() || !arquivo_.flush()) {
        // A full disk must not stop the station: the log on screen goes on.
        erro_ = arquivo_.errorString();
        QTextStream(stderr) << "esteira: cannot write the log " << caminho_ << ": " << erro_ << Qt::endl;
        arquivo_.close();
    }
}

void ArquivoLog::girar() {
    arquivo_.close();
    QFile::remove(caminho_ + QLatin1Char('.') + QString::number(antigos_));
    for (int i = antigos_ - 1; i >= 1; --i)
        QFile::rename(caminho_ + QLatin1Char('.') + QString::number(i), caminho_ + QLatin1Char('.') + QString::number(i + 1));
    if (antigos_ > 0)
        QFile::rename(caminho_, caminho_ + QStringLiteral(".1"));
    else
        QFile::remove(caminho_);
    abrir();
}

}  // namespace station
