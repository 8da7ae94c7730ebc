#pragma once
// The run of a device on a line of its own (scale, reader) as a program: its loop, and the link
// with what it receives printed as "received ...": short pieces as they are, long ones (a client
// flooding the line) as a count of bytes.
#include <QTimer>
#include <memory>

#include "simulators/SimLineLink.h"
#include "simulators/SimLoop.h"

namespace simulators {

class SimLineSession : public SimLoop {
public:
    // A link from openSimLinePty or openSimLineTcp.
    explicit SimLineSession(std::unique_ptr<SimLineLink> link);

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

}  // namespace simulators
