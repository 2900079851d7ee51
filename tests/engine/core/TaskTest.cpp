/*
 * Checks how results and failures travel through Task coroutines. Most tests hold a coroutine back
 * on a TaskSource and then set its result, which runs the waiting code inside SetResult, with no
 * tick needed. A failure is either rethrown to whoever asks for the result or, if nobody does,
 * reported through the engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

Task<int> Doubled(Task<int> input) { co_return 2 * co_await input; }

Task<> Throws(Task<int> input) {
    co_await input;
    throw std::runtime_error("task failed");
}

Task<int> AfterSeconds(float s) {
    co_await WaitForSeconds{s};
    co_return 5;
}

}  // namespace

TEST(TaskTest, ChainedTasksCompleteWhenTheSourceDoes) {
    Engine engine;
    TaskSource<int> source;
    Task<int> doubled = Doubled(source.task());
    EXPECT_FALSE(doubled.IsCompleted());
    source.SetResult(21);
    ASSERT_TRUE(doubled.IsCompleted());
    EXPECT_EQ(doubled.Result(), 42);
}

TEST(TaskTest, FaultedTaskRethrowsToItsAwaiter) {
    Engine engine;
    TaskSource<int> source;
    Task<> failing = Throws(source.task());
    source.SetResult(1);
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST(TaskTest, UnobservedFailureReachesTheHandler) {
    Engine engine;
    std::string seen;
    engine.SetUnobservedTaskHandler([&](std::exception_ptr e) { seen = Guard::Describe(e); });
    {
        TaskSource<int> source;
        Task<> ignored = Throws(source.task());
        source.SetResult(1);
    }
    EXPECT_EQ(seen, "task failed");
}

TEST(TaskTest, UnobservedFailureIsLoggedByDefault) {
    Engine engine;
    LogCapture log;
    { Task<int>::FromException(std::make_exception_ptr(std::runtime_error("lost"))); }
    EXPECT_TRUE(log.Contains("Unobserved task failure: lost"));
}

TEST(TaskTest, TaskBodyCanWaitOnGameTime) {
    Engine engine;
    // The body starts at once; 0.25 s is still open after two ticks of 0.1 s and over after the
    // third.
    Task<int> t = AfterSeconds(0.25f);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_FALSE(t.IsCompleted());
    engine.Tick(0.1f);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 5);
}

TEST(TaskTest, ContinueWithRunsOnceOnCompletion) {
    TaskSource<> source;
    int calls = 0;
    source.task().ContinueWith([&](const Task<>&) { ++calls; });
    source.SetResult();
    // The second SetResult on a completed source is ignored rather than being an error.
    source.SetResult();
    EXPECT_EQ(calls, 1);
}
