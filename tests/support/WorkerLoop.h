#pragma once
// Runs work on a std::thread while the main thread processes events, so that calls the worker
// hands to the main thread can run; returns (rethrowing its exception) when the worker ends.
#include "platform/MainThread.h"

#include <QEventLoop>
#include <exception>
#include <functional>
#include <thread>

inline void runOnWorker(const std::function<void()>& work) {
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        platform::queue([&loop] { loop.quit(); });
    });
    loop.exec();
    worker.join();
    if (error) std::rethrow_exception(error);
}
