#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_window/SdlWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"

using namespace eng;

namespace {

// A 100 x 200 design, matched by width, with a button in its top-left quarter and one in its
// bottom-right quarter; clicks are pushed as the desktop sends them, in window points.
class SdlWindowScreenTest : public ::testing::Test {
protected:
    static constexpr PixelSize kDesign{100, 200};

    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        EventSystem::Reset();
        Device::SetScreenSize(1080, 1920);
    }

    // False when SDL has no dummy driver here.
    bool Open(PixelSize size) {
        window.reset();
        engine.reset();
        engine = std::make_unique<Engine>();
        window = SdlWindow::Open("test", kDesign, size);
        if (!window) return false;
        window->PumpEvents();
        EventSystem::Reset();
        GameObject* canvas = GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {100, 200};
        canvas->AddComponent<Canvas>();
        this->canvas = canvas;
        Quarter(canvas, "top-left", {0, 0.5f}, {0.5f, 1});
        Quarter(canvas, "bottom-right", {0.5f, 0}, {1, 0.5f});
        engine->Tick(1.0f / 60);
        return true;
    }
    void Quarter(GameObject* canvas, const std::string& name, Vec2 anchorMin, Vec2 anchorMax) {
        GameObject* o = GameObject::Create(name, canvas);
        o->rectTransform().anchorMin = anchorMin;
        o->rectTransform().anchorMax = anchorMax;
        o->rectTransform().sizeDelta = {0, 0};
        o->AddComponent<Graphic>();
        o->AddComponent<Button>()->onClick.AddListener([this, name] { clicked.push_back(name); });
    }
    // What a click at window point (x, y) pressed; empty when nothing.
    std::string Click(int x, int y) {
        clicked.clear();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        window->PumpEvents();
        return clicked.empty() ? "" : clicked.front();
    }

    std::unique_ptr<Engine> engine;
    GameObject* canvas = nullptr;
    std::unique_ptr<SdlWindow> window;
    std::vector<std::string> clicked;
};

TEST_F(SdlWindowScreenTest, ClicksLandWhereTheButtonsAreDrawnAtEachScale) {
    struct Case {
        PixelSize window;
        PixelSize screen;
        std::vector<std::pair<Vec2, std::string>> clicks;  // window point, what it presses
    };
    const std::vector<Case> cases = {
        // The design's own size: one pixel a unit.
        {{100, 200}, {100, 200}, {{{25, 50}, "top-left"}, {{75, 150}, "bottom-right"}, {{75, 50}, ""}}},
        // Twice the size in a square window: the screen is 200 x 400 with 100-pixel bars either side.
        {{400, 400},
         {200, 400},
         {{{150, 100}, "top-left"}, {{250, 300}, "bottom-right"}, {{50, 100}, ""}, {{350, 300}, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        if (!Open(c.window)) GTEST_SKIP() << "SDL has no dummy video driver here";
        EXPECT_EQ(window->view().screen(), c.screen);
        EXPECT_EQ((PixelSize{Device::screenWidth(), Device::screenHeight()}), c.screen)
            << "the game's screen is the window's screen area";
        for (const auto& [at, pressed] : c.clicks)
            EXPECT_EQ(Click(static_cast<int>(at.x), static_cast<int>(at.y)), pressed) << at.x << "," << at.y;
    }
}

// The dummy display is 1024 x 768: full screen, the screen area grows to 384 x 768 between bars
// of 320, and clicks follow it; the size to keep for next time is the one before.
TEST_F(SdlWindowScreenTest, F11GoesFullScreenAndTheScreenFollows) {
    if (!Open({100, 200})) GTEST_SKIP() << "SDL has no dummy video driver here";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    window->PumpEvents();
    window->PumpEvents();
    EXPECT_EQ(window->view().area(), (WindowRect{320, 0, 384, 768}));
    EXPECT_EQ(Device::screenWidth(), 384);
    EXPECT_EQ(window->normalSize(), (PixelSize{100, 200}));
    EXPECT_EQ(Click(320 + 96, 192), "top-left");
    EXPECT_EQ(Click(320 + 288, 576), "bottom-right");
    EXPECT_EQ(Click(100, 576), "");
}

// The frame is drawn pixel for pixel into the screen area, clipping included, and the bars stay
// the clear colour.
TEST_F(SdlWindowScreenTest, AFrameIsDrawnIntoTheScreenAreaWithBarsAround) {
    if (!Open({400, 400})) GTEST_SKIP() << "SDL has no dummy video driver here";
    auto render = RenderSystem::ForWindow(window->nativeRenderer());
    ASSERT_NE(render, nullptr);
    auto stretch = [](GameObject* o, Vec2 anchorMin, Vec2 anchorMax) {
        o->rectTransform().anchorMin = anchorMin;
        o->rectTransform().anchorMax = anchorMax;
        o->rectTransform().sizeDelta = {0, 0};
    };
    GameObject* white = GameObject::Create("white", canvas);
    stretch(white, {0, 0}, {1, 1});
    white->AddComponent<ui::Image>();
    GameObject* mask = GameObject::Create("mask", canvas);
    stretch(mask, {0, 0.5f}, {0.5f, 1});
    mask->AddComponent<RectMask2D>();
    GameObject* red = GameObject::Create("red", mask);
    stretch(red, {-1, -1}, {2, 2});
    red->AddComponent<ui::Image>()->color = {1, 0, 0, 1};
    render->RenderFrame();
    const auto frame = render->backend().ReadPixels();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), 400);
    const Rgba8 clear{20, 18, 31, 255}, whitePixel{255, 255, 255, 255}, redPixel{255, 0, 0, 255};
    EXPECT_EQ(frame->GetPixel(50, 200), clear);
    EXPECT_EQ(frame->GetPixel(350, 200), clear);
    EXPECT_EQ(frame->GetPixel(101, 1), redPixel) << "the clip is the top-left quarter of the screen area";
    EXPECT_EQ(frame->GetPixel(199, 199), redPixel);
    EXPECT_EQ(frame->GetPixel(201, 100), whitePixel);
    EXPECT_EQ(frame->GetPixel(150, 201), whitePixel);
    EXPECT_EQ(frame->GetPixel(298, 398), whitePixel);
}

}  // namespace
