#pragma once
// A worker thread with a terminate request that wakes its waits. Subclasses implement
// execute() and block through stopToken(): a std::condition_variable_any wait given the token
// returns when terminate() is called (see Mailbox::waitForValue).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

class Thread {
public:
    Thread() = default;
    // Requests termination and joins. A started subclass must call terminateAndJoin() in its own
    // destructor: once this base destructor runs, execute() can no longer be called safely.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts execute() on a new thread; once only (std::logic_error otherwise).
    void start();
    void terminate();
    bool terminated() const { return stop_.stop_requested(); }
    // Waits for the end of execute() and onFinished; no effect when never started or joined.
    void join();
    void terminateAndJoin();

    // True once execute() and onFinished have returned.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // What escaped execute() (or onFinished), if anything.
    std::exception_ptr error() const;

    // Runs on the thread after execute() ends, also after an exception. Set before start().
    void setOnFinished(std::function<void()> fn);

    std::stop_token stopToken() const { return stop_.get_token(); }

    // Sleeps up to timeout; returns true (early) when terminate() is called.
    bool waitFor(std::chrono::milliseconds timeout) const;

protected:
    virtual void execute() = 0;

private:
    void run();
    void keepError(std::exception_ptr error, const char* where);

    std::stop_source stop_;
    std::thread thread_;
    std::mutex joinMutex_;  // join() may be called from several threads
    std::function<void()> onFinished_;
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;  // guards error_; also the sleeping waits
    mutable std::condition_variable_any wake_;
    std::exception_ptr error_;
};

}  // namespace platform
