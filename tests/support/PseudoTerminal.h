#pragma once
// A pseudo-terminal made by socat: <dir>/<name> is the port the program opens. Its other end is
// either a second pseudo-terminal, <dir>/<name>-PEER, that the test writes to and reads from, or
// a device given as a socat address (for example a shell loop that keeps sending).
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QString>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// socat is started with posix_spawn, not QProcess: a QProcess started in the test process hides
// later threads' locks from the thread sanitizer, which then reports races on data that a lock
// guards.
class PseudoTerminal {
public:
    PseudoTerminal(const QString& dir, const QString& name, const QString& device = {})
        : path_(QDir(dir).filePath(name)), peerPath_(path_ + "-PEER") {
        const QByteArray a = ("pty,raw,echo=0,link=" + path_).toLocal8Bit();
        const QByteArray b = (device.isEmpty() ? "pty,raw,echo=0,link=" + peerPath_ : device).toLocal8Bit();
        int saida[2];
        if (pipe2(saida, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], STDERR_FILENO);
        const char* argv[] = {"socat", "-d", "-d", a.constData(), b.constData(), nullptr};
        const bool iniciado = posix_spawnp(&pid_, "socat", &acoes, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&acoes);
        ::close(saida[1]);
        log_ = saida[0];
        if (!iniciado) {
            pid_ = 0;
            return;
        }
        // socat reports its transfer loop once both links exist.
        QByteArray log;
        const QDeadlineTimer deadline(10000);
        while (!log.contains("starting data transfer loop") && !deadline.hasExpired()) {
            pollfd p{log_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
            char buf[512];
            const ssize_t n = ::read(log_, buf, sizeof buf);
            if (n <= 0) break;  // socat ended
            log.append(buf, n);
        }
        ready_ = QFileInfo::exists(path_) && (!device.isEmpty() || QFileInfo::exists(peerPath_));
    }
    ~PseudoTerminal() { stop(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ready() const { return ready_; }
    const QString& path() const { return path_; }

    // Ends socat, which closes both terminals and removes the links.
    void stop() {
        peer_.close();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            if (!terminou(10000)) {
                ::kill(pid_, SIGKILL);
                terminou(10000);
            }
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (log_ >= 0) ::close(log_);
        log_ = -1;
    }

    // The device's end, opened on first use.
    QSerialPort& peer() {
        if (!peer_.isOpen()) {
            peer_.setPortName(peerPath_);
            EXPECT_TRUE(peer_.open(QIODevice::ReadWrite)) << peer_.errorString().toStdString();
        }
        return peer_;
    }
    void send(const QByteArray& data) {
        QSerialPort& p = peer();
        p.write(data);
        EXPECT_TRUE(p.waitForBytesWritten(10000));
    }

private:
    QString path_;
    QString peerPath_;
    // Whether socat ended within the bound, waiting on its process descriptor.
    bool terminou(int ms) const {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (fd < 0) return true;  // already reaped
        pollfd p{fd, POLLIN, 0};
        const bool fim = ::poll(&p, 1, ms) > 0;
        ::close(fd);
        return fim;
    }

    pid_t pid_ = 0;
    int log_ = -1;  // socat's diagnostics
    QSerialPort peer_;
    bool ready_ = false;
};
