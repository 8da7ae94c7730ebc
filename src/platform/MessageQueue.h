#pragma once
// A thread-safe queue of texts for a peer that sends one message per box: an event appends each
// message, a worker takes them in order, so a box that arrives while the previous one is still
// being handled is not lost. Bounded: when a peer floods it, the oldest message goes.
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <stop_token>

namespace platform {

class MessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit MessageQueue(std::size_t capacity = 1000) : capacity_(capacity) {}

    // Appends a message and wakes the waiters. Returns false when the queue was full and its
    // oldest message was dropped to make room.
    bool push(const QString& text);
    // The oldest message, removed; empty when there is none.
    QString take();
    std::size_t size() const;
    void clear();

    // Blocks until a message is there, the deadline passes or stop is requested. Returns whether
    // a message is there.
    bool waitForValue(Clock::time_point deadline, std::stop_token stop = {}) const;

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::deque<QString> items_;
};

}  // namespace platform
