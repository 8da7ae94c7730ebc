#include "platform/MainThread.h"
#include "platform/Exceptions.h"

#include "support/BoundedThread.h"
#include "support/WorkerLoop.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Puts the dispatcher back after a test that stops it.
struct ResumeCalls {
    ~ResumeCalls() { resumeAcceptingCalls(); }
};

struct CustomError {
    int code;
};

TEST(MainThread, KnowsWhichThreadIsMain) {
    EXPECT_TRUE(isMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(MainThread, SynchronizeOnTheMainThreadRunsInline) {
    bool ran = false;
    synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(synchronize([] { throw std::invalid_argument("inline"); }), std::invalid_argument);
}

TEST(MainThread, SynchronizeFromAWorkerRunsOnTheMainThreadAndWaits) {
    QThread* ranOn = nullptr;
    bool sawResult = false;
    runOnWorker([&] {
        int value = 0;
        synchronize([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        sawResult = value == 42;  // the call has finished when synchronize returns
    });
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_TRUE(sawResult);
}

TEST(MainThread, SynchronizeRethrowsTheSameExceptionType) {
    std::string message;
    int code = 0;
    runOnWorker([&] {
        try {
            synchronize([] { throw std::invalid_argument("bad value"); });
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        try {
            synchronize([] { throw CustomError{7}; });
        } catch (const CustomError& e) {
            code = e.code;
        }
    });
    EXPECT_EQ(message, "bad value");
    EXPECT_EQ(code, 7);
}

TEST(MainThread, QueueRunsLaterInOrder) {
    std::vector<int> order;
    queue([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty());  // never runs inline
    runOnWorker([&] {
        for (int i = 2; i <= 50; ++i) queue([&order, i] { order.push_back(i); });
    });
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i + 1);
}

TEST(MainThread, ExceptionFromAQueuedCallGoesToTheHandlerAndTheQueueGoesOn) {
    std::string handled;
    setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            handled = ex.what();
        }
    });
    bool nextRan = false;
    runOnWorker([&] {
        queue([] { throw std::runtime_error("queued failure"); });
        queue([&] { nextRan = true; });
    });
    setExceptionHandler({});
    EXPECT_EQ(handled, "queued failure");
    EXPECT_TRUE(nextRan);
}

TEST(MainThread, QueueFromAWorkerDoesNotWait) {
    // The main thread processes no events until the worker has returned from queue().
    bool ran = false;
    BoundedThread([&] { queue([&] { ran = true; }); }).join(std::chrono::seconds(10), "queue() on a worker");
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(MainThread, StoppedDispatcherReleasesWaitersInsteadOfDeadlocking) {
    ResumeCalls resume;
    bool ran = false;
    std::promise<void> aboutToCall;
    std::exception_ptr error;
    BoundedThread worker([&] {
        aboutToCall.set_value();
        try {
            synchronize([&] { ran = true; });
        } catch (...) {
            error = std::current_exception();
        }
    });
    ASSERT_EQ(aboutToCall.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the worker never ran";
    // The main thread runs no events here: the worker is refused or released either way.
    stopAcceptingCalls();
    worker.join(std::chrono::seconds(10), "synchronize() after stopAcceptingCalls()");
    QCoreApplication::processEvents();  // a posted call that was released must not run
    EXPECT_FALSE(ran);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);

    resumeAcceptingCalls();
    runOnWorker([&] { synchronize([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TEST(MainThread, LeavingTheEventLoopStopsTheDispatcher) {
    ResumeCalls resume;
    synchronize([] {});  // connects to the application's signals
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();  // emits aboutToQuit on return

    bool ran = false;
    std::exception_ptr error;
    BoundedThread([&] {
        try {
            synchronize([&] { ran = true; });
        } catch (...) {
            error = std::current_exception();
        }
    }).join(std::chrono::seconds(10), "synchronize() after the event loop ended");
    EXPECT_FALSE(ran);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);
}

}  // namespace
