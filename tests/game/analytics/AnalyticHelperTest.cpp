/*
 * Checks how AnalyticHelper measures foreground time and the last active moment. The tests move a
 * manual clock and send the engine pause and resume notifications, then read the result from the
 * preferences or from the component's fields. Preferences outlive the engine, which lets one test
 * play two runs of the game in a row.
 */
#include "game/analytics/AnalyticHelper.h"

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

class AnalyticHelperTest : public AnalyticsFixture {
protected:
    AnalyticHelper* Create() {
        auto* helper = eng::GameObject::Create("AnalyticHelper")->AddComponent<AnalyticHelper>();
        Frames(1);
        return helper;
    }
    // In the foreground for seconds, then to the background.
    void Span(double seconds) {
        // The clock moves first, so that the pause arrives at the end of the span and the seconds
        // count as foreground time.
        clock->AdvanceSeconds(seconds);
        engine->SendApplicationPause(true);
    }
    void Resume(double afterSeconds) {
        clock->AdvanceSeconds(afterSeconds);
        engine->SendApplicationPause(false);
    }
};

TEST_F(AnalyticHelperTest, ForegroundSpansAddUpWithinOneRunAndRestartInTheNext) {
    Create();
    Span(10);
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("session_duration"), 10);
    Resume(60);
    Span(20);
    // 10 + 20; the 60 seconds in the background are left out.
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("session_duration"), 30);
    EXPECT_TRUE(eng::Prefs::HasKey("session_play"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("session_play", -1), 0);

    // The old engine must be gone before the next is built, and its clock goes with it, so clock
    // has to be pointed at the new one. The stored 30 seconds remain, yet the new run must end at
    // 5, not 35.
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    auto manual = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2024, 3, 11, 8, 0));
    clock = manual.get();
    engine->SetClock(std::move(manual));
    Create();
    Span(5);
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("session_duration"), 5);
}

TEST_F(AnalyticHelperTest, LastActiveTimeMovesOnlyAfterHalfAnHourAway) {
    auto* helper = Create();
    const eng::DateTime start = clock->Now();
    EXPECT_EQ(helper->lastActiveTime, start);
    Span(10);
    Resume(29 * 60);
    // After 29 minutes away this is the moment of the pause, 10 seconds after the start; after 31
    // minutes, below, it is the moment of the return.
    EXPECT_EQ(helper->lastActiveTime, start.AddSeconds(10));
    EXPECT_EQ(helper->startActiveTime, clock->Now());
    Span(10);
    Resume(31 * 60);
    EXPECT_EQ(helper->lastActiveTime, clock->Now());
}

TEST_F(AnalyticHelperTest, ASecondInstanceDestroysItsOwnObject) {
    auto* first = Create();
    eng::GameObject* second = eng::GameObject::Create("Second");
    second->AddComponent<AnalyticHelper>();
    Frames(1);
    EXPECT_EQ(AnalyticHelper::instance(), first);
    EXPECT_FALSE(engine->scene().Find("Second"));
}

}  // namespace
