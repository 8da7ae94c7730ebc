#include "simulators/SimLinePty.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "simulators/SimLineOutput.h"

namespace simulators {

namespace {

QString resolvePortPath(const QString& name) {
    if (name.contains(u'/')) return name;
    const QString dir = qEnvironmentVariable("ESTEIRA_SERIAL_DIR");
    return (dir.isEmpty() ? QStringLiteral("/dev") : dir) + u'/' + name;
}

std::runtime_error systemError(const QString& what) {
    return std::runtime_error((what + ": " + QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

}  // namespace

SimLinePty::SimLinePty(const QString& link) : link_(resolvePortPath(link)) {
    // A live simulator holds the lock named after its link, and the system lets go of it when
    // the simulator is killed. Its left-over link is taken over even when the terminal it named
    // now belongs to someone else (terminal numbers are reused); a link no simulator made stays
    // in use while what it names exists.
    trava_ = caminhoTrava(link_);
    const bool deSimulador = QFileInfo::exists(trava_);
    travaFd_ = ::open(QFile::encodeName(trava_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool livre = travaFd_ >= 0 && ::flock(travaFd_, LOCK_EX | LOCK_NB) == 0;
    const QFileInfo existing(link_);
    if (existing.isSymLink()) {
        if (!livre || (!deSimulador && QFileInfo::exists(existing.symLinkTarget()))) {
            liberarTrava(false);
            throw std::runtime_error((link_ + " is in use (it links to " + existing.symLinkTarget() +
                                      "); stop that simulator or remove the link")
                                         .toStdString());
        }
        QFile::remove(link_);
    } else if (existing.exists()) {
        liberarTrava(livre);
        throw std::runtime_error((link_ + " exists and is not a link").toStdString());
    } else if (!livre) {
        liberarTrava(false);
        throw std::runtime_error((link_ + " is being set up by another simulator").toStdString());
    }

    char name[256] = {};
    struct termios raw {};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        const auto error = systemError("openpty");
        liberarTrava(true);
        throw error;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    device_ = QString::fromLocal8Bit(name);
    if (::symlink(name, QFile::encodeName(link_).constData()) != 0) {
        const auto error = systemError("cannot link " + link_);
        ::close(master_);
        ::close(slave_);
        liberarTrava(true);
        throw error;
    }
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimLinePty::readMaster);
}

SimLinePty::~SimLinePty() {
    // Only our own link: someone may have replaced it meanwhile.
    if (QFileInfo(link_).symLinkTarget() == device_) QFile::remove(link_);
    delete notifier_;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    liberarTrava(true);
}

QString SimLinePty::caminhoTrava(const QString& link) {
    const QByteArray chave = QCryptographicHash::hash(QFileInfo(link).absoluteFilePath().toUtf8(),
                                                      QCryptographicHash::Sha1)
                                 .toHex();
    return QDir::tempPath() + QStringLiteral("/esteira-sim-pty-") + QString::fromLatin1(chave) +
           QStringLiteral(".lock");
}

void SimLinePty::liberarTrava(bool nossa) {
    if (travaFd_ < 0) return;
    // A clean end leaves no lock behind; a lock someone else holds is theirs.
    if (nossa) QFile::remove(trava_);
    ::close(travaFd_);
    travaFd_ = -1;
}

void SimLinePty::readMaster() {
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) emit received(QByteArray(buf, static_cast<qsizetype>(n)));
}

bool SimLinePty::send(const QByteArray& data) {
    qsizetype done = 0;
    bool flushed = false;
    while (done < data.size()) {
        const ssize_t n = ::write(master_, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && !flushed) {
            // Nobody reads the port: like on a real line, what was not taken is lost.
            ::tcflush(slave_, TCIFLUSH);
            flushed = true;
        } else {
            return false;
        }
    }
    return true;
}

qsizetype SimLinePty::unread() const {
    int n = 0;
    if (::ioctl(slave_, FIONREAD, &n) != 0) return 0;
    return n;
}

void SimLinePty::drain(int timeoutMs, std::function<void()> done) {
    drainTimer_.disconnect();
    const QDeadlineTimer deadline(timeoutMs);
    auto emptyChecks = std::make_shared<int>(0);
    connect(&drainTimer_, &QTimer::timeout, this, [this, deadline, emptyChecks, done] {
        // Two empty looks in a row: the last bytes may still be on their way into the queue.
        *emptyChecks = unread() == 0 ? *emptyChecks + 1 : 0;
        if (*emptyChecks >= 2 || deadline.hasExpired()) {
            drainTimer_.stop();
            done();
        }
    });
    drainTimer_.start(20);
}

}  // namespace simulators
