#pragma once
// Runs work on a std::thread while the main thread processes events, so that calls the worker
// hands to the main thread can run; returns (rethrowing its exception) when the worker ends.
// A worker that has not ended within the bound fails the test and stops the program.
#include "platform/MainThread.h"
#include "support/BoundedThread.h"

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <functional>

inline void runOnWorker(const std::function<void()>& work,
                        std::chrono::milliseconds bound = kTestWaitBound) {
    QEventLoop loop;
    std::exception_ptr error;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    limit.start(bound);
    BoundedThread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        platform::queue([&loop] { loop.quit(); });
    });
    loop.exec();
    if (timedOut) failStuck("work handed to runOnWorker", bound);
    worker.join(bound, "work handed to runOnWorker");
    if (error) std::rethrow_exception(error);
}
