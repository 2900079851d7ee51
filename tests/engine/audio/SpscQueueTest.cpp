#include "engine/audio/SpscQueue.h"

#include <gtest/gtest.h>

#include <thread>

using eng::SpscQueue;

TEST(SpscQueue, RefusesWhenFullAndKeepsOrder) {
    SpscQueue<int> queue(3);
    // A request for 3 yields room for 4, and all four places are usable.
    EXPECT_EQ(queue.capacity(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.TryPush(i));
    EXPECT_FALSE(queue.TryPush(4));
    EXPECT_EQ(queue.FreeSpace(), 0u);
    int value = -1;
    ASSERT_TRUE(queue.TryPop(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(queue.TryPush(4));
    for (int expected = 1; expected <= 4; ++expected) {
        ASSERT_TRUE(queue.TryPop(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_FALSE(queue.TryPop(value));
    EXPECT_EQ(queue.Front(), nullptr);
}

TEST(SpscQueue, PassesEveryItemInOrderBetweenThreads) {
    SpscQueue<int> queue(64);
    constexpr int kCount = 200000;
    // A side that finds the queue full or empty yields: on a busy core the other side runs at once
    // instead of after the spinning one's time slice.
    std::thread producer([&] {
        for (int i = 0; i < kCount;) {
            if (queue.TryPush(i)) ++i;
            else std::this_thread::yield();
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kCount) {
        int value;
        if (!queue.TryPop(value)) {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && value == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}
