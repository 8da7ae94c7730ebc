#include "simulators/SimLoop.h"

namespace simulators {

SimLoop::SimLoop() {
    QObject::connect(&signals_, &SimLineSignals::stopRequested, &loop_, [this](int) { loop_.exit(0); });
}

}  // namespace simulators
