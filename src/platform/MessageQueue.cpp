#include "MessageQueue.h"

namespace platform {

bool MessageQueue::push(const QString& text) {
    bool kept = true;
    {
        std::lock_guard lock(mutex_);
        if (capacity_ > 0 && items_.size() >= capacity_) {
            items_.pop_front();
            kept = false;
        }
        items_.push_back(text);
    }
    changed_.notify_all();
    return kept;
}

QString MessageQueue::take() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return {};
    QString text = std::move(items_.front());
    items_.pop_front();
    return text;
}

std::size_t MessageQueue::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void MessageQueue::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

bool MessageQueue::waitForValue(Clock::time_point deadline, std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, stop, deadline, [this] { return !items_.empty(); });
}

}  // namespace platform
