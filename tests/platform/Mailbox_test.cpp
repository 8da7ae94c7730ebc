#include "platform/Mailbox.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>
#include <chrono>
#include <stop_token>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A generous bound so that a broken wake-up fails instead of hanging.
Mailbox::Clock::time_point farDeadline() { return Mailbox::Clock::now() + 60s; }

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
    bool got = false;
    QString text;
    std::thread reader([&] {
        got = box.waitForValue(farDeadline());
        text = box.take();
    });
    box.set(QStringLiteral("P12345"));
    reader.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(text, "P12345");
}

TEST(Mailbox, WaitWakesOnStopRequest) {
    Mailbox box;
    std::stop_source stop;
    bool got = true;
    std::thread reader([&] { got = box.waitForValue(farDeadline(), stop.get_token()); });
    stop.request_stop();
    reader.join();
    EXPECT_FALSE(got);
}

// A reader thread that blocks on "mailbox has data OR terminate requested" and passes every
// text on to an output mailbox.
class Reader : public Thread {
public:
    Reader(Mailbox& in, Mailbox& out) : in_(in), out_(out) {}
    ~Reader() override { terminateAndJoin(); }

private:
    void execute() override {
        while (in_.waitForValue(farDeadline(), stopToken())) out_.set(in_.take());
    }
    Mailbox& in_;
    Mailbox& out_;
};

TEST(Mailbox, ReaderThreadTakesTextUntilTerminated) {
    Mailbox in;
    Mailbox out;
    Reader reader(in, out);
    reader.start();
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        in.set(text);
        ASSERT_TRUE(out.waitForValue(farDeadline()));
        EXPECT_EQ(out.take(), text);
        EXPECT_FALSE(in.hasValue());
    }
    reader.terminate();
    reader.join();
    EXPECT_TRUE(reader.finished());
    EXPECT_FALSE(reader.error());
}

}  // namespace
