#include "platform/MessageQueue.h"

#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

TEST(MessageQueue, KeepsEveryMessageInOrderAndDropsTheOldestWhenFull) {
    MessageQueue fila(3);
    EXPECT_TRUE(fila.push("a"));
    EXPECT_TRUE(fila.push("b"));
    EXPECT_TRUE(fila.push("c"));
    EXPECT_FALSE(fila.push("d"));  // "a" goes
    EXPECT_EQ(fila.size(), 3u);
    EXPECT_EQ(fila.take(), "b");
    EXPECT_EQ(fila.take(), "c");
    EXPECT_EQ(fila.take(), "d");
    EXPECT_EQ(fila.take(), QString());
}

TEST(MessageQueue, APushWakesAWaiterAndAStopEndsTheWait) {
    MessageQueue fila;
    const auto limite = MessageQueue::Clock::now() + 10s;
    auto espera = std::async(std::launch::async, [&] { return fila.waitForValue(limite); });
    std::this_thread::sleep_for(50ms);
    fila.push("caixa");
    ASSERT_EQ(espera.wait_for(5s), std::future_status::ready) << "the push did not wake the waiter";
    EXPECT_TRUE(espera.get());

    fila.clear();
    std::stop_source parar;
    auto parada = std::async(std::launch::async, [&] { return fila.waitForValue(limite, parar.get_token()); });
    std::this_thread::sleep_for(50ms);
    parar.request_stop();
    ASSERT_EQ(parada.wait_for(5s), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_FALSE(parada.get());
}

}  // namespace
