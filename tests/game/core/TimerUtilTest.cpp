/*
 * Drives the timer with fixed engine ticks and checks when events run, how often, and when they
 * leave the list. An event is built from a delay, an action, a number of runs and an interval. The
 * timer walks its list from the end once per frame, and several tests depend on that order when an
 * action throws, adds or removes events. The timer is process-wide and is reset around each test.
 */
#include "game/core/TimerUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace {

// 1/64 s is exact in binary, so due times compare without rounding noise.
constexpr float kDt = 1.0f / 64;

class TimerUtilTest : public ::testing::Test {
protected:
    void SetUp() override { TimerUtil::ResetForTests(); }
    void TearDown() override { TimerUtil::ResetForTests(); }

    // The tick count is cut to a whole number: 5.5 seconds make exactly 352 ticks.
    void RunFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) _engine.Tick(kDt);
    }
    // An action that records the game time of each run.
    std::function<void()> Record() {
        return [this] { runs.push_back(eng::Time::time()); };
    }
    TimerUtil& timer() { return TimerUtil::Instance(); }

    eng::Engine _engine;
    std::vector<float> runs;
};

}  // namespace

// A delay of 0.1 s is 6.4 frames, so the event runs on frame 7, at 0.109375 s.
TEST_F(TimerUtilTest, OnceRunsOnFirstFrameAfterTheDelayThenIsRemoved) {
    timer().AddTimeEvent(std::make_shared<TimeEvent>(0.1f, Record(), 1, 1.0f));
    RunFor(2);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(runs[0], 0.1f);
    EXPECT_LT(runs[0], 0.1f + kDt);
    EXPECT_TRUE(timer().timeEventList().empty());
}

TEST_F(TimerUtilTest, ThreeRunsAtIntervalsStartingNextFrame) {
    timer().AddTimeEvent(std::make_shared<TimeEvent>(0.0f, Record(), 3, 2.0f));
    RunFor(10);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], kDt);
    EXPECT_NEAR(runs[1], kDt + 2, kDt);
    // A repeat can start up to a frame late and pass that on to the next one, so the third run is
    // allowed two frames of drift.
    EXPECT_NEAR(runs[2], kDt + 4, 2 * kDt);
    EXPECT_TRUE(timer().timeEventList().empty());
}

TEST_F(TimerUtilTest, NegativeTimesRepeatsUntilRemoved) {
    auto event = std::make_shared<TimeEvent>(1.0f, Record(), -1, 1.0f);
    timer().AddTimeEvent(event);
    // Runs fall near 1, 2, 3, 4 and 5 seconds. The spare half second keeps frame drift from
    // changing the count.
    RunFor(5.5f);
    EXPECT_EQ(runs.size(), 5u);
    timer().RemoveTimeEvent(event);
    RunFor(3);
    EXPECT_EQ(runs.size(), 5u);
    EXPECT_TRUE(timer().timeEventList().empty());
}

TEST_F(TimerUtilTest, ZeroTimesIsNeverScheduled) {
    timer().AddTimeEvent(std::make_shared<TimeEvent>(1.0f, Record(), 0, 1.0f));
    EXPECT_TRUE(timer().timeEventList().empty());
    RunFor(3);
    EXPECT_TRUE(runs.empty());
}

TEST_F(TimerUtilTest, FailingActionEndsTheWalkAndRunsAgainNextFrame) {
    eng::LogCapture log;
    int earlier = 0, failures = 0;
    auto first = std::make_shared<TimeEvent>(
        0.0f, [&] { ++earlier; }, 1, 1.0f);
    auto failing = std::make_shared<TimeEvent>(
        0.0f,
        [&] {
            if (++failures == 1) throw std::runtime_error("boom");
        },
        1, 1.0f);
    timer().AddTimeEvent(first);
    timer().AddTimeEvent(failing);  // walked first: the list is walked from the end

    _engine.Tick(kDt);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(earlier, 0);
    // The run was not counted because the action threw, so the event stays in the list and is due
    // again. The event added before it was not reached in this frame.
    EXPECT_EQ(failing->times, 1);
    EXPECT_TRUE(log.ContainsSubstring("boom"));

    _engine.Tick(kDt);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(earlier, 1);
    EXPECT_TRUE(timer().timeEventList().empty());
}

TEST_F(TimerUtilTest, EventAddedDuringTheWalkIsFirstLookedAtNextFrame) {
    auto added = std::make_shared<TimeEvent>(0.0f, Record(), 1, 1.0f);
    timer().AddTimeEvent(std::make_shared<TimeEvent>(
        0.0f, [&] { timer().AddTimeEvent(added); }, 1, 1.0f));
    _engine.Tick(kDt);
    EXPECT_TRUE(runs.empty());
    // The adding event has used its one run and is gone, so the entry left is the new one.
    EXPECT_EQ(timer().timeEventList().size(), 1u);
    _engine.Tick(kDt);
    EXPECT_EQ(runs, std::vector<float>{2 * kDt});
}

TEST_F(TimerUtilTest, RemovingDropsEveryEntryEvenDuringTheWalk) {
    int victimRuns = 0;
    auto victim = std::make_shared<TimeEvent>(
        0.0f, [&] { ++victimRuns; }, -1, 0.0f);
    timer().AddTimeEvent(victim);
    timer().AddTimeEvent(victim);  // pending twice
    EXPECT_EQ(timer().timeEventList().size(), 2u);
    // Added last and so walked first: it removes both entries of the victim before the walk
    // reaches them. With no delay and no interval, the victim would otherwise have run in this
    // same frame.
    timer().AddTimeEvent(std::make_shared<TimeEvent>(
        0.0f, [&] { timer().RemoveTimeEvent(victim); }, 1, 1.0f));

    _engine.Tick(kDt);
    EXPECT_EQ(victimRuns, 0);
    EXPECT_TRUE(timer().timeEventList().empty());
}
