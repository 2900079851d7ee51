/*
 * Lays out small canvas trees and compares the rects UiLayout gives with ones worked out by hand.
 * Each laid-out tree starts with an Engine and a screen size, then a canvas from MakeCanvas with a
 * SafeArea under it. Screen size and safe area are set through static calls, so a test that
 * narrows the safe area widens it to the full screen before it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiLayout.h"

using namespace eng;

namespace {

GameObject* MakeCanvas(float match, Vec2 reference = {1080, 1920}) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    canvas->AddComponent<Canvas>();
    return canvas;
}

}  // namespace

TEST(CanvasLayoutTest, ScalerMatchesWidthHeightOrABlend) {
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    s.matchWidthOrHeight = 0;
    // By width the scale is 540 / 1080 = 0.5; with the match at 1 it is 1200 / 1920 = 0.625, by
    // height.
    EXPECT_FLOAT_EQ(s.ScaleFactorFor({540, 1200}), 0.5f);
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ScaleFactorFor({540, 1200}), 0.625f);
    s.matchWidthOrHeight = 0.5f;  // geometric mean of 0.5 and 0.625
    EXPECT_NEAR(s.ScaleFactorFor({540, 1200}), 0.559017f, 1e-5);
}

TEST(CanvasLayoutTest, NestedRectsInCanvasUnitsAndScreenPixels) {
    Engine engine;
    Device::SetScreenSize(540, 960);
    GameObject* canvas = MakeCanvas(0);
    GameObject* safe = GameObject::Create("SafeArea", canvas);
    safe->AddComponent<SafeArea>();
    GameObject* bar = GameObject::Create("bar", safe);
    auto& rt = bar->rectTransform();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {-40, 200};
    rt.anchoredPosition = {0, -10};

    EXPECT_EQ(UiLayout::CanvasRect(canvas), (Rect{0, 0, 1080, 1920}));
    // The bar hangs from the top edge: its width is 1080 - 40 = 1040, centred at x = 20, and its
    // top is 1920 - 10 = 1910, so its bottom is 1710. The screen is half the reference width,
    // which halves each number below.
    EXPECT_EQ(UiLayout::CanvasRect(bar), (Rect{20, 1710, 1040, 200}));
    EXPECT_EQ(UiLayout::ScreenRect(bar), (Rect{10, 855, 520, 100}));
}

TEST(CanvasLayoutTest, SafeAreaInsetsChildren) {
    Engine engine;
    Device::SetScreenSize(1080, 1920);
    Device::SetSafeArea({0, 60, 1080, 1800});  // 60 px bottom bar, 60 px notch
    GameObject* canvas = MakeCanvas(0);
    GameObject* safe = GameObject::Create("SafeArea", canvas);
    safe->AddComponent<SafeArea>();
    EXPECT_EQ(UiLayout::CanvasRect(safe), (Rect{0, 60, 1080, 1800}));
    Device::SetSafeArea({0, 0, 1080, 1920});
}

// A strip the host covers at the bottom (a banner) comes off the safe area, above the device's own inset.
TEST(CanvasLayoutTest, SafeAreaLeavesTheCoveredBottomFree) {
    Engine engine;
    Device::SetScreenSize(1080, 1920);
    Device::SetSafeArea({0, 60, 1080, 1800});
    GameObject* canvas = MakeCanvas(0);
    GameObject* safe = GameObject::Create("SafeArea", canvas);
    safe->AddComponent<SafeArea>();
    struct Case {
        float covered;
        Rect expected;
    };
    // The larger of strip and inset wins, they do not add up: 40 stays under the inset of 60,
    // while 150 leaves 1860 - 150 = 1710. A strip of 5000 stops at the safe area's top, with
    // height 0 and not a negative one.
    for (const Case& c : {Case{40, {0, 60, 1080, 1800}}, Case{150, {0, 150, 1080, 1710}},
                          Case{5000, {0, 1860, 1080, 0}}, Case{0, {0, 60, 1080, 1800}}}) {
        SafeArea::SetCoveredBottom(c.covered);
        engine.Tick(1.0f / 60);
        EXPECT_EQ(UiLayout::CanvasRect(safe), c.expected) << c.covered;
    }
    Device::SetSafeArea({0, 0, 1080, 1920});
}
