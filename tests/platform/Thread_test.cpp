#include "platform/Thread.h"
#include "platform/Mailbox.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// Every wait here gives up at kDeadline. A wake-up that works ends it within milliseconds, so a
// wait that took kWakeBound or longer ran into its deadline: nothing woke it.
constexpr milliseconds kDeadline = 5s;
constexpr milliseconds kWakeBound = 2s;
// Time for the thread to block in its wait once it said it is about to, so that terminate() has
// to wake it rather than be seen on the way in.
constexpr milliseconds kSettle = 50ms;

milliseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

class FunctionThread : public Thread {
public:
    explicit FunctionThread(std::function<void(FunctionThread&)> body) : body_(std::move(body)) {}
    ~FunctionThread() override { terminateAndJoin(); }

    using Thread::waitFor;

private:
    void execute() override { body_(*this); }
    std::function<void(FunctionThread&)> body_;
};

TEST(Thread, RunsExecuteAndThenOnFinishedOnItsOwnThread) {
    std::thread::id executeId;
    std::thread::id finishedId;
    bool executeDoneFirst = false;
    FunctionThread t([&](FunctionThread&) { executeId = std::this_thread::get_id(); });
    t.setOnFinished([&] {
        finishedId = std::this_thread::get_id();
        executeDoneFirst = executeId == finishedId;
    });
    EXPECT_FALSE(t.finished());
    t.start();
    t.join();
    EXPECT_TRUE(t.finished());
    EXPECT_FALSE(t.error());
    EXPECT_NE(executeId, std::this_thread::get_id());
    EXPECT_TRUE(executeDoneFirst);
    EXPECT_THROW(t.start(), std::logic_error);
}

TEST(Thread, ExceptionFromExecuteIsKeptAndOnFinishedStillRuns) {
    bool finishedRan = false;
    FunctionThread t([](FunctionThread&) { throw std::out_of_range("box gone"); });
    t.setOnFinished([&] { finishedRan = true; });
    t.start();
    t.join();
    EXPECT_TRUE(finishedRan);
    ASSERT_TRUE(t.error());
    try {
        std::rethrow_exception(t.error());
        FAIL() << "no exception kept";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "box gone");
    }
}

TEST(Thread, ExceptionFromOnFinishedIsKept) {
    FunctionThread t([](FunctionThread&) {});
    t.setOnFinished([] { throw std::runtime_error("end handler"); });
    t.start();
    t.join();
    EXPECT_THROW(std::rethrow_exception(t.error()), std::runtime_error);
}

TEST(Thread, TerminateWakesWaitFor) {
    std::promise<void> aboutToWait;
    bool woke = false;
    bool sawTerminated = false;
    milliseconds took{};
    FunctionThread t([&](FunctionThread& self) {
        aboutToWait.set_value();
        const auto start = std::chrono::steady_clock::now();
        woke = self.waitFor(kDeadline);
        took = since(start);
        sawTerminated = self.terminated();
    });
    t.start();
    ASSERT_EQ(aboutToWait.get_future().wait_for(kDeadline), std::future_status::ready) << "execute() never ran";
    std::this_thread::sleep_for(kSettle);
    t.terminate();
    t.join();  // waitFor ends within kDeadline in any case
    EXPECT_TRUE(woke);
    EXPECT_TRUE(sawTerminated);
    EXPECT_LT(took.count(), kWakeBound.count()) << "terminate() did not wake waitFor";
}

TEST(Thread, WaitForTimesOutWithoutTerminate) {
    bool result = true;
    FunctionThread t([&](FunctionThread& self) { result = self.waitFor(1ms); });
    t.start();
    t.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(t.terminated());
}

TEST(Thread, SubclassDestructorTerminatesAWaitingThread) {
    std::atomic<bool> ended{false};
    std::promise<void> aboutToWait;
    std::future<void> waiting = aboutToWait.get_future();
    std::chrono::steady_clock::time_point destroying;
    {
        FunctionThread t([&](FunctionThread& self) {
            aboutToWait.set_value();
            while (!self.waitFor(kDeadline)) {
            }
        });
        t.setOnFinished([&] { ended = true; });
        t.start();
        ASSERT_EQ(waiting.wait_for(kDeadline), std::future_status::ready) << "execute() never ran";
        std::this_thread::sleep_for(kSettle);
        destroying = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(ended.load());
    EXPECT_LT(since(destroying).count(), kWakeBound.count()) << "the destructor did not wake the waiting thread";
}

// Reports through an outside mailbox and returns; relies on the base destructor to join.
class Reporter : public Thread {
public:
    explicit Reporter(Mailbox& done) : done_(done) {}

private:
    void execute() override { done_.set(QStringLiteral("done")); }
    Mailbox& done_;
};

TEST(Thread, BaseDestructorJoinsAfterExecuteReturned) {
    Mailbox done;
    std::atomic<bool> ended{false};
    {
        Reporter r(done);
        r.setOnFinished([&] { ended = true; });
        r.start();
        ASSERT_TRUE(done.waitForValue(Mailbox::Clock::now() + kDeadline));
    }
    EXPECT_TRUE(ended.load());  // onFinished had completed: the destructor joined
}

TEST(Thread, NeverStartedThreadIsSafeToJoinAndDestroy) {
    FunctionThread s([](FunctionThread&) {});
    s.join();
    s.terminate();
    EXPECT_TRUE(s.terminated());
    EXPECT_FALSE(s.finished());
}

}  // namespace
