#pragma once
// A std::thread whose end a test awaits with a bound. A body still running at the bound is
// stuck; as it works on the test's locals the test cannot go on, so the program stops with a
// message instead of hanging until ctest gives up on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>

// Far below ctest's timeout, far above what any test body here needs.
inline constexpr std::chrono::seconds kTestWaitBound{60};

// Reports a wait that ran out and stops the program: whatever is still waiting uses the test's
// locals.
[[noreturn]] inline void failStuck(const std::string& what, std::chrono::milliseconds bound) {
    ADD_FAILURE() << what << " still running after " << bound.count() << " ms";
    std::abort();
}

class BoundedThread {
public:
    template <class F>
    explicit BoundedThread(F&& body) {
        std::promise<void> done;
        done_ = done.get_future();
        thread_ = std::thread([body = std::forward<F>(body), done = std::move(done)]() mutable {
            body();
            done.set_value();
        });
    }
    BoundedThread(const BoundedThread&) = delete;
    BoundedThread& operator=(const BoundedThread&) = delete;
    ~BoundedThread() { join(); }

    // Waits up to bound for the body to end, then joins; `what` names the body in the failure.
    void join(std::chrono::milliseconds bound = kTestWaitBound, const std::string& what = "worker thread") {
        if (!thread_.joinable()) return;
        if (done_.wait_for(bound) != std::future_status::ready) failStuck(what, bound);
        thread_.join();
    }

private:
    std::future<void> done_;
    std::thread thread_;
};
