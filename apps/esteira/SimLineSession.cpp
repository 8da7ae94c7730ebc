/*
 * Ties the stop signals to the end of the event loop and prints what the link receives. finish()
 * sets its flag before draining, so a second call cannot start another drain.
 */
#include "SimLineSession.h"

#include "SimLineOutput.h"

namespace esteira {

SimLoop::SimLoop() {
    QObject::connect(&signals_, &SimLineSignals::stopRequested, &loop_, [this](int) { loop_.exit(0); });
}

SimLineSession::SimLineSession(const CommandLine& options) : link_(openSimLineLink(options)) {
    QObject::connect(link_.get(), &SimLineLink::received, context(),
                     [](const QByteArray& data) { simPrintLine("received " + simVisible(data)); });
}

void SimLineSession::finish() {
    if (finishing_) return;
    finishing_ = true;
    link_->drain(2000, [this] { quit(); });
}

}  // namespace esteira
