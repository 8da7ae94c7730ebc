#include "simulators/SimLineSession.h"

#include "simulators/SimLineOutput.h"

namespace simulators {

namespace {

// Longer pieces are counted, not shown: a flood must not fill the simulator's output.
constexpr qsizetype kShownBytes = 256;
// A count is printed this long after the first uncounted piece.
constexpr int kCountPauseMs = 200;

}  // namespace

SimLineSession::SimLineSession(std::unique_ptr<SimLineLink> link) : link_(std::move(link)) {
    countTimer_.setSingleShot(true);
    countTimer_.setInterval(kCountPauseMs);
    QObject::connect(&countTimer_, &QTimer::timeout, context(), [this] { showUncounted(); });
    QObject::connect(link_.get(), &SimLineLink::received, context(),
                     [this](const QByteArray& data) { showReceived(data); });
}

void SimLineSession::showReceived(const QByteArray& data) {
    if (data.size() > kShownBytes) {
        uncounted_ += data.size();
        // Not restarted by each piece: a steady flood still prints a few counts a second.
        if (!countTimer_.isActive()) countTimer_.start();
        return;
    }
    showUncounted();
    simPrintLine("received " + simVisible(data));
}

void SimLineSession::showUncounted() {
    countTimer_.stop();
    if (uncounted_ == 0) return;
    simPrintLine(QStringLiteral("received %1 bytes (not shown)").arg(uncounted_));
    uncounted_ = 0;
}

void SimLineSession::finish() {
    if (finishing_) return;
    finishing_ = true;
    showUncounted();
    link_->drain(2000, [this] { quit(); });
}

}  // namespace simulators
