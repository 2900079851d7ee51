#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

using namespace eng;

namespace {

std::vector<std::string> g_seen;

struct Tracker : Component, IDragHandler, IPointerDownHandler {
    void OnPointerDown(PointerEventData& e) override {
        g_seen.push_back("down " + std::to_string(Time::frameCount()) + " " + std::to_string(int(e.position.y)));
    }
    void OnDrag(PointerEventData& e) override { g_seen.push_back("drag " + std::to_string(int(e.position.x))); }
};

}  // namespace

TEST(InputScriptTest, ParsesStepsWithTimesFramesAndWaits) {
    const auto script = InputScript::Parse(
        "# a tap then a drag\n"
        "at 0.5 press 100 200\n"
        "release\n"
        "wait 1\n"
        "move 300 200 over 0.25\n"
        "frame 90 press @Canvas/Play\n"
        "screenshot out.png  # the frame\n"
        "quit\n");
    const auto& s = script.steps();
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].kind, InputStep::Kind::Press);
    EXPECT_DOUBLE_EQ(s[0].time, 0.5);
    EXPECT_EQ(s[0].point, (Vec2{100, 200}));
    EXPECT_DOUBLE_EQ(s[1].time, 0.5);
    EXPECT_DOUBLE_EQ(s[2].time, 1.5);
    EXPECT_DOUBLE_EQ(s[2].duration, 0.25);
    EXPECT_EQ(s[3].kind, InputStep::Kind::PressObject);
    EXPECT_EQ(s[3].text, "Canvas/Play");
    EXPECT_EQ(*s[3].frame, 90);
    EXPECT_EQ(*s[4].frame, 90);
    EXPECT_EQ(s[5].kind, InputStep::Kind::Quit);
    for (const char* bad : {"jump 1 2", "press 1", "at x press 1 2", "move 1 2 during 3", "screenshot"})
        EXPECT_THROW(InputScript::Parse(bad), std::runtime_error) << bad;
}

TEST(InputScriptTest, ReplaysThroughThePointerPathAndClicksANamedObject) {
    Engine engine;
    Device::SetScreenSize(1000, 1000);
    EventSystem::Reset();
    g_seen.clear();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* area = GameObject::Create("Area", canvas);
    area->rectTransform().StretchToParent();
    area->AddComponent<Graphic>();
    area->AddComponent<Tracker>();
    GameObject* play = GameObject::Create("Play", canvas);
    play->AddComponent<Graphic>();
    int clicks = 0;
    play->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    InputScriptPlayer player(engine, InputScript::Parse("at 0.1 press 100 100\n"
                                                        "move 200 100 over 0.1\n"
                                                        "release\n"
                                                        "press @Canvas/Play\n"
                                                        "release\n"
                                                        "at 1 quit\n"));
    for (int i = 0; i < 200 && !engine.quitRequested(); ++i) engine.Tick(0.05f);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(player.finished());
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], "down 2 900");  // top-left script coordinates become lower-left engine ones
    EXPECT_EQ(g_seen.back(), "drag 200");
    EXPECT_EQ(clicks, 1);
    EventSystem::Reset();
}
