/*
 * Tests which presses a Blocker reports as outside to the callback registered on it. The fixture
 * builds boxes on two canvases, and a press is fed to the event system and takes effect when the
 * engine ticks. The tests then read a counter that the panel's callback raises, so a press must be
 * followed by a tick before the counter means anything.
 */
#include "game/ui/Blocker.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/ProcessState.h"

namespace {

// A stage on the main canvas (1080 x 1920, one unit per pixel): an empty background, a
// performer and a panel, each a rectangle at (x, y) of size w x h, and a pop-up on a second canvas.
class BlockerTest : public ::testing::Test {
protected:
    // The reset comes before any object is made, so the scene starts without leftovers. The
    // closing tick gives the components one frame in place before a test sends its first press.
    void SetUp() override {
        eng::Device::SetScreenSize(1080, 1920);
        testsupport::ResetProcessState();
        main = MakeCanvas("Canvas", 0);
        Box("Background", main, 0, 0, 1080, 1920);
        performer = Box("Performer", main, 100, 100, 200, 200)->AddComponent<Blocker>();
        // On the canvas this covers 150 to 250 by 280 to 330, while the performer ends at 300. The
        // point {200, 320} therefore hits the child only.
        Box("Head", performer->gameObject(), 50, 180, 100, 50);  // reaches out of the performer
        panelObject = Box("Panel", main, 600, 1200, 400, 400);
        Box("Button", panelObject, 100, 100, 100, 100);
        popup = Box("Popup", MakeCanvas("Canvas_High", 10), 600, 100, 300, 300)->AddComponent<Blocker>();
        panel = panelObject->AddComponent<Blocker>();
        panel->RegisterEvent([this] { ++outside; });
        engine.Tick(1.0f / 60);
    }
    void TearDown() override { testsupport::ResetProcessState(); }

    eng::GameObject* MakeCanvas(const char* name, int order) {
        eng::GameObject* canvas = eng::GameObject::Create(name);
        canvas->AddComponent<eng::Canvas>()->sortingOrder = order;
        return canvas;
    }
    eng::GameObject* Box(const char* name, eng::GameObject* parent, float x, float y, float w, float h) {
        eng::GameObject* box = eng::GameObject::Create(name, parent);
        auto& rt = box->rectTransform();
        // With both anchors and the pivot at {0, 0}, the position is the offset from the parent's
        // matching corner, and sizeDelta is the size itself because the anchors coincide.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        box->AddComponent<eng::ui::Image>();
        return box;
    }
    // Down and up each get a frame of their own, so the press is held for one tick before it is
    // released.
    void Press(eng::Vec2 point) {
        eng::EventSystem::PointerDown(0, point);
        engine.Tick(1.0f / 60);
        eng::EventSystem::PointerUp(0, point);
        engine.Tick(1.0f / 60);
    }

    eng::Engine engine;
    eng::GameObject* main = nullptr;
    eng::GameObject* panelObject = nullptr;
    Blocker* performer = nullptr;
    Blocker* popup = nullptr;
    Blocker* panel = nullptr;
    int outside = 0;
};

}  // namespace

TEST_F(BlockerTest, PressesOnAnythingCarryingABlockerOrItsChildrenAreInside) {
    struct Case {
        const char* where;
        eng::Vec2 point;
        int outside;
    };
    // The background lies under {500, 600} but carries no Blocker, so that point is outside. {700,
    // 200} is inside the pop-up (600 to 900 by 100 to 400), yet it counts as outside for the panel
    // until the pop-up is listed in its blockers.
    const std::vector<Case> cases{
        {"empty stage", {500, 600}, 1},
        {"performer", {200, 200}, 0},
        {"performer's child outside its rectangle", {200, 320}, 0},
        {"the panel itself", {650, 1250}, 0},
        {"a button on the panel", {750, 1350}, 0},
        {"the pop-up, on a canvas the panel does not test", {700, 200}, 1},
    };
    for (const Case& c : cases) {
        outside = 0;
        Press(c.point);
        EXPECT_EQ(outside, c.outside) << c.where;
    }
}

TEST_F(BlockerTest, ListedBlockersOnOtherCanvasesShieldWhileShown) {
    int popupOutside = 0;
    popup->RegisterEvent([&] { ++popupOutside; });
    panel->blockers = {popup};
    Press({700, 200});
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(popupOutside, 0);

    Press({500, 600});  // outside both
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(popupOutside, 2);  // its own check, and again when the panel asks it

    // The pop-up stays in the panel's list; being inactive is what ends its shielding, so the same
    // point now counts as outside.
    popup->gameObject()->SetActive(false);
    outside = 0;
    Press({700, 200});
    EXPECT_EQ(outside, 1);
}

TEST_F(BlockerTest, APointerHeldAcrossFramesIsOnePress) {
    eng::EventSystem::PointerDown(0, {500, 600});
    // A check of the held state alone would count once for each of these frames.
    for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60);
    eng::EventSystem::PointerUp(0, {500, 600});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(outside, 1);
}

TEST_F(BlockerTest, ATapWithinOneFrameIsAPress) {
    // The pointer is already up again when the frame runs, so the press has to be recognised from
    // the frame's down event and not from a pointer still held.
    eng::EventSystem::PointerDown(0, {500, 600});
    eng::EventSystem::PointerUp(0, {500, 600});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(outside, 1);
    eng::EventSystem::PointerDown(0, {200, 200});  // on the performer
    eng::EventSystem::PointerUp(0, {200, 200});
    engine.Tick(1.0f / 60);
    // The counter is not reset here: the 1 is from the first tap, and the tap on the performer
    // adds nothing.
    EXPECT_EQ(outside, 1);
}

TEST_F(BlockerTest, APressHeldWhenThePanelAppearsOrASecondPointerIsNoNewPress) {
    panelObject->SetActive(false);
    // Pointer 0 goes down while the panel is hidden and is still held when it appears. Pointer 1
    // then goes down with the panel showing, but it joins a press already under way, so neither
    // counts.
    eng::EventSystem::PointerDown(0, {500, 600});
    panelObject->SetActive(true);
    eng::EventSystem::PointerDown(1, {500, 700});
    engine.Tick(1.0f / 60);
    eng::EventSystem::PointerUp(1, {500, 700});
    eng::EventSystem::PointerUp(0, {500, 600});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(outside, 0);
    panelObject->SetActive(false);
    Press({500, 600});
    EXPECT_EQ(outside, 0) << "a hidden panel is not told";
}
