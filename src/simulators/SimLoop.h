#pragma once
// The run of a simulator as a program: SIGINT and SIGTERM end its event loop normally, so that it
// removes what it created.
#include <QEventLoop>

#include "simulators/SimLineSignals.h"

namespace simulators {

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

}  // namespace simulators
