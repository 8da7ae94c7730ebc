#include "platform/Mailbox.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// Every wait here gives up at kDeadline. A wake-up that works ends it within milliseconds, so a
// wait that took kWakeBound or longer ran into its deadline: nothing woke it.
constexpr milliseconds kDeadline = 5s;
constexpr milliseconds kWakeBound = 2s;
// Time for another thread to block in its wait once it said it is about to, so that the event
// under test has to wake it rather than be seen on the way in.
constexpr milliseconds kSettle = 50ms;

struct TimedWait {
    bool got = false;
    milliseconds took{};
};

TimedWait waitTimed(const Mailbox& box, std::stop_token stop = {}) {
    const auto start = Mailbox::Clock::now();
    TimedWait w;
    w.got = box.waitForValue(start + kDeadline, stop);
    w.took = std::chrono::duration_cast<milliseconds>(Mailbox::Clock::now() - start);
    return w;
}

// Starts waitTimed on another thread and returns once that thread is blocked in the wait. The
// result is ready within kDeadline in any case.
std::future<TimedWait> waitOnAnotherThread(const Mailbox& box, std::stop_token stop = {}) {
    std::promise<void> aboutToWait;
    std::future<void> started = aboutToWait.get_future();
    auto result = std::async(std::launch::async, [&box, stop, p = std::move(aboutToWait)]() mutable {
        p.set_value();
        return waitTimed(box, stop);
    });
    EXPECT_EQ(started.wait_for(kDeadline), std::future_status::ready) << "the waiting thread never ran";
    std::this_thread::sleep_for(kSettle);
    return result;
}

TEST(Mailbox, NewTextReplacesTheOldAndTakeEmptiesTheSlot) {
    Mailbox box;
    EXPECT_FALSE(box.hasValue());
    box.set(QStringLiteral("0000001234"));
    box.set(QStringLiteral("0000005678"));
    EXPECT_EQ(box.peek(), "0000005678");
    EXPECT_TRUE(box.hasValue());
    EXPECT_EQ(box.take(), "0000005678");
    EXPECT_FALSE(box.hasValue());
    EXPECT_EQ(box.take(), QString());
    box.set(QStringLiteral("x"));
    box.clear();
    EXPECT_EQ(box.peek(), QString());
}

TEST(Mailbox, WaitReturnsAtOnceWithTextAndFalseAtThePastDeadline) {
    Mailbox box;
    EXPECT_FALSE(box.waitForValue(Mailbox::Clock::now()));
    box.set(QStringLiteral("abc"));
    EXPECT_TRUE(box.waitForValue(Mailbox::Clock::now()));
    EXPECT_EQ(box.peek(), "abc");  // waiting does not consume
}

TEST(Mailbox, WaitWakesWhenAnotherThreadSetsText) {
    Mailbox box;
    auto waiting = waitOnAnotherThread(box);
    box.set(QStringLiteral("P12345"));
    const TimedWait w = waiting.get();
    EXPECT_TRUE(w.got);
    EXPECT_LT(w.took.count(), kWakeBound.count()) << "set() did not wake the waiting thread";
    EXPECT_EQ(box.take(), "P12345");
}

TEST(Mailbox, WaitWakesOnStopRequest) {
    Mailbox box;
    std::stop_source stop;
    auto waiting = waitOnAnotherThread(box, stop.get_token());
    stop.request_stop();
    const TimedWait w = waiting.get();
    EXPECT_FALSE(w.got);
    EXPECT_LT(w.took.count(), kWakeBound.count()) << "the stop request did not wake the waiting thread";
}

// A reader thread that blocks on "mailbox has data OR terminate requested" and passes every
// text on to an output mailbox.
class Reader : public Thread {
public:
    Reader(Mailbox& in, Mailbox& out) : in_(in), out_(out) {}
    ~Reader() override { terminateAndJoin(); }

    // How long the wait that ended the loop took; read after join().
    milliseconds lastWait() const { return lastWait_; }

private:
    void execute() override {
        for (;;) {
            const TimedWait w = waitTimed(in_, stopToken());
            lastWait_ = w.took;
            if (!w.got) return;
            out_.set(in_.take());
        }
    }
    Mailbox& in_;
    Mailbox& out_;
    milliseconds lastWait_{};
};

TEST(Mailbox, ReaderThreadTakesTextUntilTerminated) {
    Mailbox in;
    Mailbox out;
    Reader reader(in, out);
    reader.start();
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        std::this_thread::sleep_for(kSettle);  // the reader is blocked again
        in.set(text);
        const TimedWait passed = waitTimed(out);
        ASSERT_TRUE(passed.got) << "the reader did not pass \"" << qPrintable(text) << "\" on";
        EXPECT_LT(passed.took.count(), kWakeBound.count()) << "the text reached the reader only at its deadline";
        EXPECT_EQ(out.take(), text);
        EXPECT_FALSE(in.hasValue());
    }
    std::this_thread::sleep_for(kSettle);
    reader.terminate();
    reader.join();  // the reader's own wait ends within kDeadline
    EXPECT_LT(reader.lastWait().count(), kWakeBound.count()) << "terminate() did not wake the reader";
    EXPECT_TRUE(reader.finished());
    EXPECT_FALSE(reader.error());
}

}  // namespace
