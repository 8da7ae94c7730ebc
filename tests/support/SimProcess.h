#pragma once
// Runs a simulator of the esteira program and reads its output line by line.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

class SimProcess {
public:
    explicit SimProcess(const QStringList& args) {
        process.setProgram(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"));
        process.setArguments(QStringList{"sim"} + args);
        process.start();
    }
    ~SimProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // The next line of its standard output; empty when none came within the deadline.
    QString readLine(int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine()) {
            const int left = timeoutMs - static_cast<int>(clock.elapsed());
            if (left <= 0 || !process.waitForReadyRead(left)) {
                if (!process.canReadLine()) return {};
            }
        }
        QString line = QString::fromUtf8(process.readLine());
        line.chop(1);
        lines << line;
        return line;
    }

    // Everything it printed, once it has ended (within the deadline).
    bool finish(int timeoutMs = 30000) {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs)) return false;
        const QString rest = QString::fromUtf8(process.readAllStandardOutput());
        lines << rest.split(u'\n', Qt::SkipEmptyParts);
        return true;
    }

    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }

    QProcess process;
    QStringList lines;
};
