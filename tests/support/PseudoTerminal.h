#pragma once
// A pseudo-terminal made by socat: <dir>/<name> is the port the program opens. Its other end is
// either a second pseudo-terminal, <dir>/<name>-PEER, that the test writes to and reads from, or
// a device given as a socat address (for example a shell loop that keeps sending).
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <gtest/gtest.h>

class PseudoTerminal {
public:
    PseudoTerminal(const QString& dir, const QString& name, const QString& device = {})
        : path_(QDir(dir).filePath(name)), peerPath_(path_ + "-PEER") {
        socat_.setProgram("socat");
        socat_.setArguments({"-d", "-d", "pty,raw,echo=0,link=" + path_,
                             device.isEmpty() ? "pty,raw,echo=0,link=" + peerPath_ : device});
        socat_.setProcessChannelMode(QProcess::MergedChannels);
        socat_.start();
        if (!socat_.waitForStarted(10000)) return;
        // socat reports its transfer loop once both links exist.
        QByteArray log;
        const QDeadlineTimer deadline(10000);
        while (!log.contains("starting data transfer loop") && !deadline.hasExpired() &&
               socat_.state() == QProcess::Running) {
            socat_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            log += socat_.readAll();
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
        if (socat_.state() == QProcess::NotRunning) return;
        socat_.terminate();
        if (!socat_.waitForFinished(10000)) {
            socat_.kill();
            socat_.waitForFinished(10000);
        }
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
    QProcess socat_;
    QSerialPort peer_;
    bool ready_ = false;
};
