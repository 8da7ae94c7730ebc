#pragma once
// SIGINT and SIGTERM as a Qt signal, through a self-pipe watched by the event loop, so that a
// simulator ends its loop normally and removes what it created. One object at a time.
#include <QObject>
#include <QSocketNotifier>
#include <csignal>

namespace simulators {

class SimLineSignals : public QObject {
    Q_OBJECT
public:
    SimLineSignals();   // throws std::runtime_error when the pipe cannot be made
    ~SimLineSignals() override;  // puts the previous handlers back

signals:
    void stopRequested(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    struct sigaction oldPipe_ {};
};

}  // namespace simulators
