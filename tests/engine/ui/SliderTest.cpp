// The slider: a press or a drag puts the value under the pointer, the fill and the handle follow
// it, and a template names its parts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"

using namespace eng;

namespace {

// A canvas of 1000 x 1000 screen pixels, scale 1, with a slider 400 wide from x = 100.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(1000, 1000);
        EventSystem::Reset();
        // The types come first because the template below names Graphic and Slider as text.
        RegisterUiTypes();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The slider covers x from 100 to 500 and y from 100 to 140, so a pointer at x stands for
        // the value (x - 100) / 400. The fill takes no raycasts and the handle has no Graphic,
        // which leaves the slider's own Graphic to receive the press.
        const auto t = Template::ParseText(R"({"name": "Volume",
            "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                     "anchoredPosition": [100, 100], "sizeDelta": [400, 40]},
            "components": [{"type": "Graphic"},
                           {"type": "Slider", "fillRect": "@Fill", "handleRect": "@Handle"}],
            "children": [{"name": "Fill", "components": [{"type": "Graphic", "raycastTarget": false}]},
                         {"name": "Handle", "rect": {"sizeDelta": [30, 50]}}]})",
                                           "Volume.prefab");
        slider = Instantiate(*t, canvas)->GetComponent<Slider>();
        // Records each value the slider announces, in order, so a test can also prove that nothing
        // was announced.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    void TearDown() override {
        EventSystem::Reset();
        Device::SetScreenSize(1080, 1920);
    }
    RectTransform& Fill() const { return slider->fillRect->rectTransform(); }
    RectTransform& Handle() const { return slider->handleRect->rectTransform(); }

    Engine engine;
    GameObject* canvas = nullptr;
    Slider* slider = nullptr;
    std::vector<float> changes;
};

}  // namespace

TEST_F(SliderTest, APressOrADragPutsTheValueUnderThePointerWithinTheEnds) {
    // (200 - 100) / 400 = 0.25. The fill shows the value through its right anchor, while the
    // handle has both x anchors at the value and so keeps its size of 30 x 50.
    EventSystem::PointerDown(0, {200, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(Fill().anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(Handle().anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(Handle().anchorMax.x, 0.25f);
    EXPECT_EQ(Handle().sizeDelta, (Vec2{30, 50}));
    EventSystem::PointerMove(0, {400, 120});
    EventSystem::PointerMove(0, {900, 300});  // past the right end, off the slider: still its drag
    EventSystem::PointerMove(0, {20, 120});   // past the left end
    EventSystem::PointerUp(0, {20, 120});
    // One entry for the press and one for each move: 0.25, then (400 - 100) / 400 = 0.75, then 1
    // and 0 at the ends. The release at the last position adds none.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1, 0}));
    EXPECT_FLOAT_EQ(Fill().anchorMax.x, 0);
}

TEST_F(SliderTest, SetValueClampsAndOnlyTheNotifyingOneIsHeard) {
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_FLOAT_EQ(Handle().anchorMin.x, 0.5f);
    // The silent set has already stored 0.5, so this call finds the same value. The next one is
    // clamped from 3 to 1 and is the single change heard.
    slider->SetValue(0.5f);  // no change, nothing heard
    slider->SetValue(3);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, (std::vector<float>{1}));
}

TEST_F(SliderTest, AnInteractableOffSliderOrGroupIgnoresThePointer) {
    slider->interactable = false;
    EventSystem::PointerDown(0, {300, 120});
    EventSystem::PointerUp(0, {300, 120});
    // The slider's own switch goes back on so that the group alone has to stop the second press.
    // If either press got through, the value would be (300 - 100) / 400 = 0.5.
    slider->interactable = true;
    slider->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    EventSystem::PointerDown(0, {300, 120});
    EventSystem::PointerUp(0, {300, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}
