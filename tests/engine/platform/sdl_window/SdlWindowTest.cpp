#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl_window/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

using namespace eng;

namespace {

// SDL's own display-less driver: a real window object, with events pushed as the desktop would send them.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = SdlWindow::Open("test", {64, 64}, PixelSize{64, 64});
        if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
        window->PumpEvents();  // what opening the window said
        window->SetChangeListener([this](SdlWindow::Change c) { changes.push_back(c); });
    }
    void Push(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<SdlWindow> window;
    std::vector<SdlWindow::Change> changes;
};

TEST_F(SdlWindowTest, MinimiseRestoreAndFocusBecomeChangesInTheirOrder) {
    using C = SdlWindow::Change;
    // Seven events give four changes: the first restore has no minimise before it, the second
    // minimise repeats the first, and the last restore finds the window already restored.
    for (Uint8 e :
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED})
        Push(e);
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(changes, (std::vector<C>{C::FocusLost, C::Minimized, C::Restored, C::FocusGained}))
        << "a restore without a minimise before it (from maximised) is no change";
}

// The window's pixels lost: uncovered or resized, it must be drawn and presented again.
TEST_F(SdlWindowTest, AnUncoveredOrResizedWindowAsksForItsFrameAgain) {
    using C = SdlWindow::Change;
    for (Uint8 e : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED}) Push(e);
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(changes, (std::vector<C>{C::Exposed, C::Exposed}));
}

// A wheel turned over a scroll view moves it, as the desktop reports the turn (natural scrolling
// flips the numbers and says so); one over nothing scrollable moves nothing.
TEST_F(SdlWindowTest, TheWheelScrollsTheViewUnderTheMouse) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = GameObject::Create("Row", canvas);
    auto& vrt = view->rectTransform();
    vrt.anchorMin = {0, 0.5f};
    vrt.anchorMax = {1, 1};
    vrt.sizeDelta = {0, 0};
    view->AddComponent<Graphic>();
    GameObject* content = GameObject::Create("Content", view);
    auto& crt = content->rectTransform();
    crt.anchorMin = {0, 0};
    crt.anchorMax = {0, 1};
    crt.pivot = {0, 0.5f};
    crt.sizeDelta = {5000, 0};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->inertia = false;
    scroll->scrollSensitivity = 10;
    engine.Tick(1.0f / 60);
    auto wheel = [](int x, int y, float steps, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(steps);
        e.wheel.preciseY = steps;
        e.wheel.direction = direction;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
    };
    wheel(10, 10, -2, SDL_MOUSEWHEEL_NORMAL);  // window pixels from the top left: over the row
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -20) << "toward the user: what lies to the right";
    wheel(10, 10, -1, SDL_MOUSEWHEEL_FLIPPED);
    window->PumpEvents();
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -10);
    wheel(10, window->view().screen().height - 10, -3, SDL_MOUSEWHEEL_NORMAL);  // below the row
    window->PumpEvents();
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -10);
    Device::SetScreenSize(1080, 1920);
}

}  // namespace
