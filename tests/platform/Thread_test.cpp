#include "platform/Thread.h"
#include "platform/Mailbox.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A generous bound so that a broken wake-up fails instead of hanging.
constexpr auto kNeverInTime = 60s;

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
    bool woke = false;
    bool sawTerminated = false;
    FunctionThread t([&](FunctionThread& self) {
        woke = self.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kNeverInTime));
        sawTerminated = self.terminated();
    });
    t.start();
    t.terminate();
    t.join();
    EXPECT_TRUE(woke);
    EXPECT_TRUE(sawTerminated);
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
    {
        FunctionThread t([](FunctionThread& self) {
            while (!self.waitFor(
                std::chrono::duration_cast<std::chrono::milliseconds>(kNeverInTime))) {
            }
        });
        t.setOnFinished([&] { ended = true; });
        t.start();
    }
    EXPECT_TRUE(ended.load());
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
        ASSERT_TRUE(done.waitForValue(Mailbox::Clock::now() + kNeverInTime));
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
