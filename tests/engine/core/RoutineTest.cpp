/*
 * Drives coroutines through Engine::Tick with a fixed step and checks when each kind of wait lets
 * them go on. A Host component on a GameObject owns each routine, and the routines report through
 * pointers to locals of the test, such as a vector of frame numbers or a log of strings. Since
 * frames pass only when a test calls Tick, the tick on which a routine resumes can be stated
 * exactly. The later tests cover the ways a routine ends: by finishing, by being stopped, by
 * throwing, or by losing its owner.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

// Adds nothing to Component; it exists because StartCoroutine is called on a component, which then
// owns the routine.
struct Host : Component {};

constexpr float kDt = 0.1f;

// Never returns, so it ends only when it is stopped or its owner is destroyed.
Routine CountEvery(float seconds, std::vector<int>* frames) {
    for (;;) {
        co_await WaitForSeconds{seconds};
        frames->push_back(Time::frameCount());
    }
}

Routine Steps(std::vector<std::string>* log, bool* flag) {
    log->push_back("start");
    co_await NextFrame{};
    log->push_back("next");
    co_await WaitUntil{[flag] { return *flag; }};
    log->push_back("until");
}

Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

Routine Inner(std::vector<std::string>* log) {
    co_await WaitForSeconds{0.25f};
    log->push_back("inner");
}

Routine Outer(std::vector<std::string>* log) {
    co_await Inner(log);
    log->push_back("outer");
}

}  // namespace

TEST(RoutineTest, WaitsResumeOnLaterFramesAndScaledTimeStops) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<int> frames;
    host->StartCoroutine(CountEvery(0.3f, &frames));
    for (int i = 0; i < 10; ++i) engine.Tick(kDt);
    // A 0.3 s wait takes three 0.1 s ticks, and the next wait starts on the frame that ended the
    // last one, hence 3, 6, 9 with no drift.
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 9}));
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) engine.Tick(kDt);
    EXPECT_EQ(frames.size(), 3u);
}

TEST(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    Time::SetTimeScale(0);
    bool done = false;
    // The pointer is passed as a parameter rather than captured: parameters are copied into the
    // coroutine frame, while captures live in the lambda object, which is gone after this
    // statement.
    host->StartCoroutine([](bool* d) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        *d = true;
    }(&done));
    // Four ticks make 0.4 s, short of the 0.5 s wait; the fifth completes it although scaled time
    // stands still.
    for (int i = 0; i < 4; ++i) engine.Tick(kDt);
    EXPECT_FALSE(done);
    engine.Tick(kDt);
    EXPECT_TRUE(done);
}

TEST(RoutineTest, RunsToFirstWaitAtOnceThenStepsPerFrame) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    host->StartCoroutine(Steps(&log, &flag));
    // No tick has run yet, so "start" shows that StartCoroutine itself runs the body up to its
    // first co_await.
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    engine.Tick(kDt);
    engine.Tick(kDt);
    // The flag stays false through two ticks, so the routine passes NextFrame but is held at
    // WaitUntil until the third.
    flag = true;
    engine.Tick(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "until"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    Engine engine;
    GameObject* o = GameObject::Create("h");
    std::vector<int> frames;
    o->AddComponent<Host>()->StartCoroutine(CountEvery(0.1f, &frames));
    engine.Tick(kDt);
    engine.Tick(kDt);
    DestroyImmediate(o);
    engine.Tick(kDt);
    engine.Tick(kDt);
    // One entry for each tick before the destruction; the two ticks after it add nothing.
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(RoutineTest, StopCoroutineAndFailureEndTheRoutine) {
    Engine engine;
    LogCapture capture;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<int> frames;
    RoutineId id = host->StartCoroutine(CountEvery(0.1f, &frames));
    // Throws on the first tick. The exception is logged and must not escape Tick, or the test
    // would end there.
    host->StartCoroutine(Failing());
    engine.Tick(kDt);
    host->StopCoroutine(id);
    engine.Tick(kDt);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(capture.Contains("Exception in coroutine: routine broke"));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(RoutineTest, NestedRoutineFinishesBeforeItsCaller) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartCoroutine(Outer(&log));
    // Inner's 0.25 s is reached on the third tick; the remaining two leave room for Outer to be
    // resumed.
    for (int i = 0; i < 5; ++i) engine.Tick(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST(RoutineTest, RoutineAwaitsATaskResult) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    TaskSource<int> source;
    int got = 0;
    host->StartCoroutine([](Task<int> t, int* out) -> Routine { *out = co_await t; }(source.task(), &got));
    engine.Tick(kDt);
    source.SetResult(42);
    EXPECT_EQ(got, 0);  // resumed by the scheduler, not inside SetResult
    engine.Tick(kDt);
    EXPECT_EQ(got, 42);
}

TEST(RoutineTest, WaitUntilReleasesItsCapturesExactlyOnce) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    bool resumed = false;
    // The shared_ptr is moved in, so from here only the routine and the copies it makes keep the
    // int alive.
    host->StartCoroutine([](std::shared_ptr<int> t, bool* r) -> Routine {
        std::function<bool()> seven = [t] { return *t == 7; };
        co_await WaitUntil{seven};
        *r = true;
    }(std::move(token), &resumed));
    engine.Tick(kDt);
    engine.Tick(kDt);
    EXPECT_TRUE(resumed);
    // An expired pointer means every copy was dropped: the parameter, the one in the named
    // function and the one inside the awaiter. A missed release would keep it alive.
    EXPECT_TRUE(watch.expired());
}
