#include "Thread.h"

#include <QDebug>
#include <stdexcept>

namespace platform {

Thread::~Thread() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
        qFatal("platform::Thread destroyed by its own thread");
    terminateAndJoin();
}

void Thread::start() {
    if (started_.exchange(true)) throw std::logic_error("Thread started twice");
    std::lock_guard lock(joinMutex_);
    thread_ = std::thread([this] { run(); });
}

void Thread::terminate() { stop_.request_stop(); }

void Thread::join() {
    std::lock_guard lock(joinMutex_);
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        throw std::logic_error("Thread joins itself");
    thread_.join();
}

void Thread::terminateAndJoin() {
    terminate();
    join();
}

std::exception_ptr Thread::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void Thread::setOnFinished(std::function<void()> fn) {
    if (started_.load()) throw std::logic_error("setOnFinished after start");
    onFinished_ = std::move(fn);
}

bool Thread::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop_.get_token(), timeout, [] { return false; });
    return terminated();
}

void Thread::keepError(std::exception_ptr error, const char* where) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("platform::Thread: %s ended with an error: %s", where, e.what());
    } catch (...) {
        qWarning("platform::Thread: %s ended with an error of unknown type", where);
    }
    std::lock_guard lock(mutex_);
    if (!error_) error_ = error;
}

void Thread::run() {
    try {
        execute();
    } catch (...) {
        keepError(std::current_exception(), "execute");
    }
    if (onFinished_) {
        try {
            onFinished_();
        } catch (...) {
            keepError(std::current_exception(), "onFinished");
        }
    }
    finished_.store(true, std::memory_order_release);
}

}  // namespace platform
