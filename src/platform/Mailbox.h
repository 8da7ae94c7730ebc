#pragma once
// A thread-safe text slot: a device event stores the latest text, a worker reads and clears it.
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace platform {

class Mailbox {
public:
    using Clock = std::chrono::steady_clock;

    // Replaces the text and wakes the waiters.
    void set(const QString& text);
    // Returns the text and leaves the slot empty.
    QString take();
    QString peek() const;
    bool hasValue() const;
    void clear();

    // Blocks until the slot holds a non-empty text, the deadline passes or stop is requested
    // (Thread::stopToken()). Returns whether a text is there.
    bool waitForValue(Clock::time_point deadline, std::stop_token stop = {}) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    QString value_;
};

}  // namespace platform
