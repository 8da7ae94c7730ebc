#pragma once
// The run of a line-device simulator: SIGINT and SIGTERM end its event loop normally (so that it
// removes what it created), and, for a device on a line of its own, the link opened from
// "--pty PATH" or "--tcp HOST:PORT" with what it receives printed as "received ...": short pieces
// as they are, long ones (a client flooding the line) as a count of bytes.
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "SimLineLink.h"
#include "SimLineSignals.h"

namespace esteira {

class CommandLine;

// An event loop that a stop signal ends with code 0.
class SimLoop {
public:
    SimLoop();  // throws std::runtime_error when the signals cannot be watched
    int exec() { return loop_.exec(); }
    void quit() { loop_.exit(0); }
    // Parent and context of the simulator's connections, so that none outlives the loop.
    QObject* context() { return &loop_; }

private:
    SimLineSignals signals_;
    QEventLoop loop_;
};

class SimLineSession : public SimLoop {
public:
    // Opens the link (see openSimLineLink: UsageError, std::runtime_error).
    explicit SimLineSession(const CommandLine& options);

    SimLineLink& link() { return *link_; }
    // Lets what was sent reach the peer (2 s at most), then ends the loop; once.
    void finish();
    bool finishing() const { return finishing_; }

private:
    void showReceived(const QByteArray& data);
    void showUncounted();

    std::unique_ptr<SimLineLink> link_;
    bool finishing_ = false;
    // Bytes received in pieces too long to show, counted until the flow pauses.
    qint64 uncounted_ = 0;
    QTimer countTimer_;
};

}  // namespace esteira
