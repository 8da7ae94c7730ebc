#include "Mailbox.h"

#include <utility>

namespace platform {

void Mailbox::set(const QString& text) {
    {
        std::lock_guard lock(mutex_);
        value_ = text;
    }
    changed_.notify_all();
}

QString Mailbox::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, QString());
}

QString Mailbox::peek() const {
    std::lock_guard lock(mutex_);
    return value_;
}

bool Mailbox::hasValue() const {
    std::lock_guard lock(mutex_);
    return !value_.isEmpty();
}

void Mailbox::clear() {
    std::lock_guard lock(mutex_);
    value_.clear();
}

bool Mailbox::waitForValue(Clock::time_point deadline, std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, stop, deadline, [this] { return !value_.isEmpty(); });
}

}  // namespace platform
