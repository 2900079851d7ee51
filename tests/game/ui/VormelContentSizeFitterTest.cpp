/*
 * Tests how VormelContentSizeFitter sizes its own rectangle from a target, separately for each
 * axis. The fixture's target is 540 x 960, half the scaler's reference resolution both ways. Each
 * fitter gets its target and flags before the tick, since the result is read right after that one
 * frame.
 */
#include "game/ui/VormelContentSizeFitter.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/LayerManager.h"
#include "tests/support/ProcessState.h"

namespace {

class VormelContentSizeFitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Device::SetScreenSize(1080, 1920);
        testsupport::ResetProcessState();
        canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::CanvasScaler>()->referenceResolution = {1080, 1920};
        canvas->AddComponent<eng::Canvas>();
        target = eng::GameObject::Create("Target", canvas);
        target->rectTransform().sizeDelta = {540, 960};
    }
    void TearDown() override { testsupport::ResetProcessState(); }

    // Makes a new 200 x 300 object for every call, so no case starts from a size that an earlier
    // one left.
    eng::Vec2 Fit(bool hFit, bool vFit, bool hScale, bool vScale, eng::GameObject* parent = nullptr) {
        eng::GameObject* own = eng::GameObject::Create("Own", parent ? parent : canvas);
        own->rectTransform().sizeDelta = {200, 300};
        auto* fitter = own->AddComponent<VormelContentSizeFitter>();
        fitter->target = target;
        fitter->hFit = hFit;
        fitter->vFit = vFit;
        fitter->hScale = hScale;
        fitter->vScale = vScale;
        engine.Tick(1.0f / 60);
        // Reads the resulting rectangle and not sizeDelta, which equals the size only while the
        // anchors coincide.
        return eng::UiLayout::CanvasRect(own).size();
    }

    eng::Engine engine;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* target = nullptr;
};

}  // namespace

TEST_F(VormelContentSizeFitterTest, CopiesFirstThenScalesByTheTargetsShareOfTheReference) {
    struct Case {
        bool hFit, vFit, hScale, vScale;
        eng::Vec2 size;
    };
    // The scale is 540/1080 = 960/1920 = 0.5. Height scaling alone gives 300 x 0.5 = 150. With all
    // flags set, copying first gives 540 x 960 and then 270 x 480; scaling first would leave 540 x
    // 960.
    const std::vector<Case> cases{
        {true, false, false, false, {540, 300}}, {false, true, false, false, {200, 960}},
        {true, false, true, false, {270, 300}},  {false, false, false, true, {200, 150}},
        {true, true, true, true, {270, 480}},    {false, false, false, false, {200, 300}},
    };
    // The flags print as digits, so a failure on 1010 means hFit and hScale.
    for (const Case& c : cases)
        EXPECT_EQ(Fit(c.hFit, c.vFit, c.hScale, c.vScale), c.size) << c.hFit << c.vFit << c.hScale << c.vScale;
}

TEST_F(VormelContentSizeFitterTest, AStretchedRectangleEndsAtTheTargetsWidth) {
    eng::GameObject* parent = eng::GameObject::Create("Parent", canvas);
    parent->rectTransform().sizeDelta = {400, 400};
    eng::GameObject* own = eng::GameObject::Create("Own", parent);
    own->rectTransform().anchorMin = {0, 0};
    // Stretched over the parent, the rectangle starts at 400 x 400 with a sizeDelta of zero.
    own->rectTransform().anchorMax = {1, 1};
    own->rectTransform().sizeDelta = {0, 0};
    auto* fitter = own->AddComponent<VormelContentSizeFitter>();
    fitter->target = target;
    fitter->hFit = true;
    engine.Tick(1.0f / 60);
    EXPECT_EQ(eng::UiLayout::CanvasRect(own).size(), (eng::Vec2{540, 400}));
    // With stretched anchors sizeDelta is added to the parent's size: 400 + 140 = 540. Storing 540
    // itself would make the rectangle 940 wide.
    EXPECT_EQ(own->rectTransform().sizeDelta, (eng::Vec2{140, 0}));
}
