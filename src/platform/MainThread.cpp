#include "MainThread.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace platform {
namespace {

// One synchronize() call. Pending until the main thread picks it up; once running it can no
// longer be abandoned, because fn may refer to the waiting thread's stack.
struct Call {
    enum class Phase { Pending, Running, Done, Abandoned };

    explicit Call(std::function<void()> f) : fn(std::move(f)) {}

    void abandon() {
        std::lock_guard lock(mutex);
        if (phase != Phase::Pending) return;
        phase = Phase::Abandoned;
        done.notify_all();
    }

    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable done;
    Phase phase = Phase::Pending;  // guarded by mutex
    std::exception_ptr error;      // guarded by mutex
};

// The functions waiting for the main thread, in order. They are kept here under a std::mutex
// rather than inside Qt events, so that the hand-over between threads is visible to the
// thread sanitizer; Qt only carries a wake-up, posted while the mutex is held.
class Dispatcher {
public:
    static Dispatcher& instance() {
        static Dispatcher d;
        return d;
    }

    // Connects the shutdown signals of the current application once.
    void hook(QCoreApplication* app) {
        std::lock_guard lock(mutex_);
        hookLocked(app);
    }

    void post(QCoreApplication* app, std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        hookLocked(app);
        pending_.push_back(std::move(fn));
        wakeLocked(app);
    }

    // Throws when calls are refused.
    void postCall(QCoreApplication* app, const std::shared_ptr<Call>& call) {
        std::lock_guard lock(mutex_);
        hookLocked(app);
        if (!accepting_) throw std::runtime_error("The application is shutting down");
        calls_.insert(call);
        pending_.push_back([call] { Dispatcher::instance().run(call); });
        wakeLocked(app);
    }

    void forget(const std::shared_ptr<Call>& call) {
        std::lock_guard lock(mutex_);
        calls_.erase(call);
    }

    void setAccepting(bool accepting) {
        std::unordered_set<std::shared_ptr<Call>> released;
        {
            std::lock_guard lock(mutex_);
            accepting_ = accepting;
            if (!accepting) released.swap(calls_);
        }
        for (const auto& call : released) call->abandon();
    }

    void applicationGone() {
        setAccepting(false);
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(pending_);
            wakePosted_ = false;
            hooked_ = nullptr;
        }
    }

    // Main thread: runs one function per wake-up and keeps the queue moving even when that
    // function enters a nested event loop (a modal box).
    void runNext() {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            wakePosted_ = false;
            if (pending_.empty()) return;
            fn = std::move(pending_.front());
            pending_.pop_front();
            if (!pending_.empty()) wakeLocked(QCoreApplication::instance());
        }
        try {
            fn();
        } catch (...) {
            handleException(std::current_exception());  // Qt cannot carry it through the loop
        }
    }

private:
    void wakeLocked(QCoreApplication* app) {
        if (wakePosted_ || !app) return;
        wakePosted_ = true;
        QMetaObject::invokeMethod(
            app, [] { Dispatcher::instance().runNext(); }, Qt::QueuedConnection);
    }

    void hookLocked(QCoreApplication* app) {
        if (hooked_ == app) return;
        hooked_ = app;
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [] { stopAcceptingCalls(); },
            Qt::DirectConnection);
        QObject::connect(app, &QObject::destroyed,
                         [] { Dispatcher::instance().applicationGone(); });
    }

    void run(const std::shared_ptr<Call>& call) {
        {
            std::lock_guard lock(call->mutex);
            if (call->phase != Call::Phase::Pending) return;  // the waiter already gave up
            call->phase = Call::Phase::Running;
        }
        forget(call);
        std::exception_ptr error;
        try {
            call->fn();
        } catch (...) {
            error = std::current_exception();  // rethrown in the waiting thread
        }
        call->fn = nullptr;  // captures go before the waiter resumes
        std::lock_guard lock(call->mutex);
        call->error = std::move(error);
        call->phase = Call::Phase::Done;
        call->done.notify_all();
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool wakePosted_ = false;
    bool accepting_ = true;
    std::unordered_set<std::shared_ptr<Call>> calls_;
    QCoreApplication* hooked_ = nullptr;
};

}  // namespace

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Any use of these helpers watches for shutdown from then on.
    Dispatcher::instance().hook(app);
    return QThread::currentThread() == app->thread();
}

void queue(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning("platform::queue: no application; the call is dropped");
        return;
    }
    Dispatcher::instance().post(app, std::move(fn));
}

void synchronize(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && isMainThread()) {
        fn();
        return;
    }
    if (!app || QCoreApplication::closingDown())
        throw std::runtime_error("No application to run the call on the main thread");

    auto call = std::make_shared<Call>(std::move(fn));
    Dispatcher& dispatcher = Dispatcher::instance();
    dispatcher.postCall(app, call);

    std::exception_ptr error;
    bool abandoned = false;
    {
        std::unique_lock lock(call->mutex);
        call->done.wait(lock, [&] {
            return call->phase == Call::Phase::Done || call->phase == Call::Phase::Abandoned;
        });
        abandoned = call->phase == Call::Phase::Abandoned;
        // The exception leaves the call so that this thread holds its last reference.
        error = std::exchange(call->error, nullptr);
    }
    dispatcher.forget(call);
    if (abandoned) throw std::runtime_error("The application stopped before the call could run");
    if (error) std::rethrow_exception(error);
}

void stopAcceptingCalls() { Dispatcher::instance().setAccepting(false); }

void resumeAcceptingCalls() { Dispatcher::instance().setAccepting(true); }

}  // namespace platform
