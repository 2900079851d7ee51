/*
 * Checks the text scripts that play input into the engine, first as parsed steps and then as
 * replayed frame by frame. The parsing tests look at the steps InputScript::Parse returns and at
 * the lines it must refuse by throwing. The replay tests attach an InputScriptPlayer to an Engine,
 * tick it by hand with a chosen frame time and compare what the components, key listeners or
 * handlers recorded, often with the frame number. Event system, keyboard, registered commands and
 * sprite resolver are reached through static calls, so tests reset or unregister what they used
 * there.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/input/PointerCanvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/VisibleSprites.h"

using namespace eng;

namespace {

// The log the pointer components below write to. It outlives each engine, so a test that uses it
// clears it first.
std::vector<std::string> g_seen;

// Notes the frame and height of a press but only the x of a drag, in engine coordinates cut to
// whole numbers.
struct Tracker : Component, IDragHandler, IPointerDownHandler {
    void OnPointerDown(PointerEventData& e) override {
        g_seen.push_back("down " + std::to_string(Time::frameCount()) + " " + std::to_string(int(e.position.y)));
    }
    void OnDrag(PointerEventData& e) override { g_seen.push_back("drag " + std::to_string(int(e.position.x))); }
};

// The wheel amount is cut to a whole number too, so a half step would be logged as 0.
struct Scroller : Component, IScrollHandler {
    void OnScroll(PointerEventData& e) override {
        g_seen.push_back("scroll " + std::to_string(int(e.position.x)) + " " + std::to_string(int(e.position.y)) +
                         " by " + std::to_string(int(e.scrollDelta.y)));
    }
};

}  // namespace

// A line without a time of its own takes the time reached so far: release stays at 0.5, and "wait
// 1" moves the next line to 1.5. The wait itself makes no step, so seven commands give six steps.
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
    // The screenshot line names no frame and takes over frame 90 from the line before.
    EXPECT_EQ(*s[4].frame, 90);
    EXPECT_EQ(s[5].kind, InputStep::Kind::Quit);
    // Numbers must be read to their last character, so "2s", "2o" and "3x" are refused, and so is
    // "nan", which no clock could ever reach.
    for (const char* bad : {"jump 1 2", "press 1", "at x press 1 2", "move 1 2 during 3", "screenshot", "wait 2s",
                            "press 10 2o", "at nan quit", "wheel up 1 2 3x"})
        EXPECT_THROW(InputScript::Parse(bad), std::runtime_error) << bad;
}

TEST(InputScriptTest, ReplaysThroughThePointerPathAndClicksANamedObject) {
    Engine engine;
    g_seen.clear();
    GameObject* canvas = inputtest::PointerCanvas<Tracker>()->parent();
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
    // 200 ticks of 0.05 s make 10 s, far beyond the quit at 1 s; the cap only keeps a script that
    // fails to quit from looping forever.
    for (int i = 0; i < 200 && !engine.quitRequested(); ++i) engine.Tick(0.05f);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(player.finished());
    ASSERT_GE(g_seen.size(), 2u);
    // Two ticks of 0.05 s reach the press time of 0.1, hence frame 2.
    EXPECT_EQ(g_seen[0], "down 2 900");  // top-left script coordinates become lower-left engine ones
    // The drag is still the last entry, so the second press went to the button and not to the
    // tracker.
    EXPECT_EQ(g_seen.back(), "drag 200");
    EXPECT_EQ(clicks, 1);
    EventSystem::Reset();
}

// The first 10 ticks pass 10/60 s and the later ones pass none, yet each of those counts as 1/60 s
// towards the wait. 30/60 is the 0.5 s asked for, so quit comes in frame 30.
TEST(InputScriptTest, WaitsGoOnThroughFramesInWhichNoTimePasses) {
    Engine engine;
    InputScriptPlayer player(engine, InputScript::Parse("wait 0.5\nquit\n"));
    int frames = 0;
    while (frames < 600 && !engine.quitRequested()) {
        engine.Tick(frames < 10 ? 1.0f / 60 : 0.0f);  // then paused
        ++frames;
    }
    EXPECT_EQ(frames, 30) << "one frame at the target rate each";
}

// The suffix 2 on a command selects pointer 1, and no suffix means pointer 0; there is no third
// one, so "press3" is refused. Key names are checked while parsing, so "key Hyper" fails before
// anything is replayed.
TEST(InputScriptTest, ParsesASecondPointerAndKeys) {
    const auto script =
        InputScript::Parse("press 10 20\npress2 30 40\nmove2 50 40 over 0.5\nrelease2\nkey Space\nkey m\nkey 1\n");
    const auto& s = script.steps();
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].pointer, 0);
    EXPECT_EQ(s[1].kind, InputStep::Kind::Press);
    EXPECT_EQ(s[1].pointer, 1);
    EXPECT_EQ(s[2].kind, InputStep::Kind::Move);
    EXPECT_EQ(s[2].pointer, 1);
    EXPECT_EQ(s[3].kind, InputStep::Kind::Release);
    EXPECT_EQ(s[3].pointer, 1);
    EXPECT_EQ(s[4].kind, InputStep::Kind::Key);
    EXPECT_EQ(Keyboard::FromName(s[5].text), Key::M);
    EXPECT_EQ(Keyboard::FromName(s[6].text), Key::Num1);
    EXPECT_EQ(Keyboard::FromName("Return"), Key::Enter);
    for (const char* bad : {"key", "key Hyper", "press3 1 2"})
        EXPECT_THROW(InputScript::Parse(bad), std::runtime_error) << bad;
}

TEST(InputScriptTest, SecondPointerTakesPartOnlyWithMultiTouchOn) {
    for (const bool multiTouch : {true, false}) {
        SCOPED_TRACE(multiTouch);
        Engine engine;
        g_seen.clear();
        inputtest::PointerCanvas<Tracker>("Area", multiTouch);
        InputScriptPlayer player(engine, InputScript::Parse("press 100 100\npress2 300 400\nmove2 600 400\n"));
        // None of the three lines has a time, so one tick plays them all. The screen is 1000 high:
        // y 100 and 400 from the top become 900 and 600.
        engine.Tick(0.05f);
        EXPECT_EQ(EventSystem::touchCount(), multiTouch ? 2 : 1);
        const std::vector<std::string> both{"down 1 900", "down 1 600", "drag 600"};
        const std::vector<std::string> first{"down 1 900"};
        EXPECT_EQ(g_seen, multiTouch ? both : first);
        EventSystem::Reset();
    }
    // The setting outlasts the engine and the last round left it off, so it is turned on again for
    // the tests that follow.
    EventSystem::SetMultiTouchEnabled(true);
}

TEST(InputScriptTest, ScriptedKeysAreDownForTheirFrameAndHeardAtOnce) {
    Engine engine;
    Keyboard::Reset();
    std::vector<Key> heard;
    const int listener = Keyboard::Subscribe([&](Key k) { heard.push_back(k); });
    InputScriptPlayer player(engine, InputScript::Parse("frame 2 key Escape\nframe 3 key M\n"));
    std::vector<std::string> downs;
    for (int i = 1; i <= 4; ++i) {
        engine.Tick(1.0f / 60);
        if (Keyboard::GetKeyDown(Key::Escape)) downs.push_back("Escape@" + std::to_string(Time::frameCount()));
        if (Keyboard::GetKeyDown(Key::M)) downs.push_back("M@" + std::to_string(Time::frameCount()));
    }
    // Polling sees each key in its own frame only, although four frames are looked at.
    EXPECT_EQ(downs, (std::vector<std::string>{"Escape@2", "M@3"}));
    EXPECT_EQ(heard, (std::vector<Key>{Key::Escape, Key::M}));
    // A window event pumped before frame 5 is down in frame 5.
    Keyboard::Unsubscribe(listener);
    // Four frames have run, so this press is meant for frame 5: not down yet, down after the next
    // tick.
    Keyboard::Press(Key::Space, Time::frameCount() + 1);
    EXPECT_FALSE(Keyboard::GetKeyDown(Key::Space));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Keyboard::GetKeyDown(Key::Space));
    // The listener was removed before Space was pressed, so it still holds just Escape and M.
    EXPECT_EQ(heard.size(), 2u);
    Keyboard::Reset();
}

// Parse accepts a command word only while it is registered, so the same kind of line throws before
// registration and again after it is removed. The handler gets the rest of the line untouched,
// including the three spaces inside "next   no-fill".
TEST(InputScriptTest, RegisteredCommandsRunWhenDueWithTheRestOfTheirLine) {
    EXPECT_THROW(InputScript::Parse("tool next thing"), std::runtime_error) << "nobody registered it yet";
    std::vector<std::string> heard;
    InputScript::RegisterCommand("tool", [&heard](const std::string& words, std::string* error) {
        heard.push_back(std::to_string(Time::frameCount()) + ":" + words);
        if (words == "bad") *error = "no such thing";
        return words != "bad";
    });
    Engine engine;
    {
        InputScriptPlayer player(engine, InputScript::Parse("frame 2 tool next   no-fill\nframe 4 tool bad\n"));
        for (int i = 0; i < 6; ++i) engine.Tick(1.0f / 60);
        // The handler returned false for "bad", and the script still ran to its end.
        EXPECT_TRUE(player.finished());
    }
    // The handler refers to the local list, so it must not stay registered once this test returns.
    // The player is already gone by then.
    InputScript::UnregisterCommand("tool");
    EXPECT_EQ(heard, (std::vector<std::string>{"2:next   no-fill", "4:bad"}));
    EXPECT_THROW(InputScript::Parse("tool x"), std::runtime_error);
}

TEST(InputScriptTest, WheelStepsTurnTheWheelOverAPointOrAnObjectWithoutPressing) {
    const auto script = InputScript::Parse("wheel down 100 200\nwheel up @Canvas/List 3\nwheel down 10 20 0.5\n");
    const auto& s = script.steps();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].kind, InputStep::Kind::Wheel);
    EXPECT_EQ(s[0].point, (Vec2{100, 200}));
    // Down is negative y and up positive. The number after the target is the amount, 1 if left
    // out.
    EXPECT_EQ(s[0].scroll, (Vec2{0, -1}));
    EXPECT_EQ(s[1].text, "Canvas/List");
    EXPECT_EQ(s[1].scroll, (Vec2{0, 3}));
    EXPECT_EQ(s[2].scroll, (Vec2{0, -0.5f}));
    // The direction is in the word, so an amount of zero or less is refused. The wheel also
    // belongs to no pointer, hence no "wheel2".
    for (const char* bad : {"wheel", "wheel sideways 1 2", "wheel up", "wheel up 1", "wheel down 1 2 0",
                            "wheel down 1 2 -3", "wheel down 1 2 x", "wheel2 up 1 2"})
        EXPECT_THROW(InputScript::Parse(bad), std::runtime_error) << bad;

    Engine engine;
    g_seen.clear();
    GameObject* list = inputtest::PointerCanvas<Scroller>("List");
    list->rectTransform().sizeDelta = {-200, -400};  // 100 to 900 across, 200 to 800 up
    // The first point, 400 from the top, is 600 in engine coordinates and inside the list; the
    // named object is aimed at in its middle, 500 500. In frame 3, x 50 lies left of the list's
    // edge at 100.
    InputScriptPlayer player(engine, InputScript::Parse("frame 2 wheel down 300 400\nwheel up @Canvas/List 2\n"
                                                        "frame 3 wheel down 50 400\nwheel up @Canvas/Nothing\n"));
    for (int i = 0; i < 4; ++i) {
        engine.Tick(1.0f / 60);
        EXPECT_EQ(EventSystem::touchCount(), 0) << "a wheel presses nothing";
    }
    // A target that does not exist is passed over and does not hold up the script.
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(g_seen, (std::vector<std::string>{"scroll 300 600 by -1", "scroll 500 500 by 2"}))
        << "the third is off the list, the fourth aims at nothing";
}

// A picture of the screen waits for the sprites of what is on it, and for no more than its bound;
// the steps after it wait with it.
TEST(InputScriptTest, AScreenshotWaitsForTheSpritesOnScreen) {
    struct Case {
        int arrivesAtFrame;  // 0: there is nothing to wait for; -1: it never arrives
        int shotAtFrame;
    };
    // The limit in seconds as a number of frames at the 60 ticks per second used below. The
    // screenshot is due in frame 2, so with a sprite that never arrives it is taken in frame 2 +
    // bound.
    const int bound = static_cast<int>(VisibleSprites::WaitSeconds * 60);
    for (const Case& c : {Case{0, 2}, Case{9, 9}, Case{-1, 2 + bound}}) {
        SCOPED_TRACE(c.arrivesAtFrame);
        Engine engine;
        auto texture = std::make_shared<Image>(2, 2);
        ui::Image::SetSpriteResolver([&](const std::string&, const std::string& name) -> std::shared_ptr<Sprite> {
            const int frame = Time::frameCount();
            // No sprite yet means the image on screen is still incomplete, which is what the
            // screenshot waits for.
            if (c.arrivesAtFrame < 0 || frame < c.arrivesAtFrame) return nullptr;
            return std::make_shared<Sprite>(name, texture, PixelRect{0, 0, 2, 2});
        });
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        if (c.arrivesAtFrame != 0)
            GameObject::Create("Button", canvas)->AddComponent<ui::Image>()->spriteRef = {"ui", "button", nullptr};
        std::vector<std::string> done;
        Keyboard::Reset();
        const int listener =
            Keyboard::Subscribe([&](Key) { done.push_back("key " + std::to_string(Time::frameCount())); });
        InputScriptPlayer player(engine, InputScript::Parse("frame 2 screenshot a.png\nframe 3 key M\n"));
        player.SetScreenshotHandler(
            [&](const std::string& file) { done.push_back(file + " " + std::to_string(Time::frameCount())); });
        // Runs 18 frames past the latest shot expected, 2 + bound, so a shot or key that comes
        // twice would be noticed as well.
        for (int i = 0; i < bound + 20; ++i) engine.Tick(1.0f / 60);
        const std::string shot = std::to_string(c.shotAtFrame);
        // The key is due in frame 3 but stands behind the screenshot: a shot in frame 2 leaves it
        // in frame 3, a shot in frame 9 moves it to frame 9, the same frame as the shot.
        EXPECT_EQ(done,
                  (std::vector<std::string>{"a.png " + shot, "key " + std::to_string(std::max(3, c.shotAtFrame))}));
        Keyboard::Unsubscribe(listener);
        // The resolver refers to this round's case and texture, so it is taken out before they go.
        ui::Image::SetSpriteResolver(nullptr);
    }
}
