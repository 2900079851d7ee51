// What a press came from reaches every handler of the press, its drag and its release: the
// window names it, and a script sets it with a `pointer` step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/input/PointerCanvas.h"

namespace pointerkindtest {

using namespace eng;

// Tracker's handlers append here, so one list holds the events of all pointers in the order they
// arrived; SetUp empties it before each fixture test.
std::vector<std::string> g_seen;

std::string Name(PointerKind kind) { return kind == PointerKind::Mouse ? "mouse" : "touch"; }

struct Tracker : Component, IPointerDownHandler, IPointerUpHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnPointerDown(PointerEventData& e) override { g_seen.push_back("down " + Name(e.kind)); }
    void OnPointerUp(PointerEventData& e) override { g_seen.push_back("up " + Name(e.kind)); }
    void OnBeginDrag(PointerEventData& e) override { g_seen.push_back("begin " + Name(e.kind)); }
    void OnDrag(PointerEventData& e) override {
        // A move yields a drag event per step, so a run of equal drags is folded into one entry
        // and the expected list doesn't depend on the tick count. back() needs a non-empty list,
        // which holds because the down and begin entries are pushed before the first drag.
        if (g_seen.back() != "drag " + Name(e.kind)) g_seen.push_back("drag " + Name(e.kind));
    }
    void OnEndDrag(PointerEventData& e) override { g_seen.push_back("end " + Name(e.kind)); }
};

class PointerKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        inputtest::PointerCanvas<Tracker>();
    }
    void TearDown() override { EventSystem::Reset(); }
    Engine engine;
};

TEST_F(PointerKindTest, ScriptPressesAreTouchesUntilThePointerStepSaysMouse) {
    InputScriptPlayer player(engine, InputScript::Parse("press 100 100\n"
                                                        "move 300 100 over 0.1\n"
                                                        "release\n"
                                                        "pointer mouse\n"
                                                        "press 100 100\n"
                                                        "move 300 100 over 0.1\n"
                                                        "release\n"
                                                        "pointer touch\n"
                                                        "press 100 100\n"
                                                        "release\n"));
    // Sixty ticks of 1/60 s give the script one simulated second, while its two moves take 0.1 s
    // each. A script that stalls therefore leaves the loop and fails the assertion below instead
    // of hanging.
    for (int i = 0; i < 60 && !player.finished(); ++i) engine.Tick(1.0f / 60);
    ASSERT_TRUE(player.finished());
    // The release is reported before the end of the drag. The third press never moves, so it
    // yields a down and an up with no drag entries between them.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"down touch", "begin touch", "drag touch", "up touch", "end touch",
                                                "down mouse", "begin mouse", "drag mouse", "up mouse", "end mouse",
                                                "down touch", "up touch"}));
}

TEST_F(PointerKindTest, AMouseAndAFingerDownTogetherKeepTheirOwnKinds) {
    EventSystem::PointerDown(0, {100, 100}, PointerKind::Mouse);
    EventSystem::PointerDown(1, {500, 500}, PointerKind::Touch);
    // PointerUp is given only the pointer id, so the kind must be remembered per id from
    // PointerDown. With a single shared kind, the touch pressed last would turn this release into
    // "up touch".
    EventSystem::PointerUp(0, {100, 100});
    EventSystem::PointerUp(1, {500, 500});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"down mouse", "down touch", "up mouse", "up touch"}));
}

TEST(PointerStepTest, NeedsMouseOrTouch) {
    const InputScript script = InputScript::Parse("pointer mouse\npointer touch\n");
    const auto& steps = script.steps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, InputStep::Kind::Pointer);
    EXPECT_EQ(steps[0].pointerKind, PointerKind::Mouse);
    EXPECT_EQ(steps[1].pointerKind, PointerKind::Touch);
    // A missing word, an unknown word and a wrong letter case must each fail to parse; the step
    // has no default kind.
    for (const char* bad : {"pointer", "pointer pen", "pointer Mouse"})
        EXPECT_THROW(InputScript::Parse(bad), std::runtime_error) << bad;
}

}  // namespace pointerkindtest
