// A frame whose draw calls are those already on screen is not drawn again; any change is.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/gfx/Sprite.h"
#include "engine/image/ImageCodec.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace unchangedframetest {

// A 40 x 40 frame: a 4 x 4 texture stretched over the left half, a label on the right.
class UnchangedFrameTest : public ::testing::Test {
protected:
    // The canvas is 40 x 40, so the sprite covers x 0 to 20 and the label x 20 to 40. The texture
    // is kept by the fixture so that a test can change its pixels later.
    void SetUp() override {
        Device::SetScreenSize(40, 40);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        texture->Fill({0, 0, 255, 255});
        image = Place(canvas, 0, 20)->AddComponent<ui::Image>();
        image->SetSprite(std::make_shared<Sprite>("blue", texture, PixelRect{0, 0, 4, 4}));
        label = Place(canvas, 20, 20)->AddComponent<Text>();
        label->text = "A";
        label->fontSize = 16;
        render = RenderSystem::Headless();
        ASSERT_NE(render, nullptr);
    }
    // With both anchors and the pivot at the parent's bottom-left corner, anchoredPosition is the
    // offset from that corner and sizeDelta is the size itself.
    GameObject* Place(GameObject* parent, float x, float width) {
        GameObject* o = GameObject::Create("o", parent);
        auto& rt = o->rectTransform();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {x, 0};
        rt.sizeDelta = {width, 40};
        return o;
    }
    // Frames until one is not drawn; -1 when each of a hundred is.
    int FramesUntilSkipped() {
        // The result is the number of frames drawn before the skipped one, so 0 means the very
        // first call was skipped.
        for (int i = 0; i < 100; ++i) {
            render->RenderFrame();
            if (!render->frameDrawn()) return i;
        }
        return -1;
    }
    // Column 5 lies well inside the sprite's half, away from the label.
    Rgba8 Left() { return render->backend().ReadPixels()->GetPixel(5, 20); }

    // Declared before render, so it is destroyed after it.
    Engine engine;
    std::shared_ptr<Image> texture = std::make_shared<Image>(4, 4);
    ui::Image* image = nullptr;
    Text* label = nullptr;
    std::unique_ptr<RenderSystem> render;
};

TEST_F(UnchangedFrameTest, StopsDrawingOnceTheScreenHoldsTheFrameAndStaysStopped) {
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn());
    // The frame above was drawn already, so this counts only the further repeats.
    const int drawn = FramesUntilSkipped();
    // A window's back buffers each get the frame first.
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 3);
    for (int i = 0; i < 10; ++i) {
        render->RenderFrame();
        EXPECT_FALSE(render->frameDrawn());
    }
    EXPECT_EQ(Left(), (Rgba8{0, 0, 255, 255}));
}

TEST_F(UnchangedFrameTest, DrawsAgainWhenAnythingOnScreenChanges) {
    // Each change below starts from a screen that has settled into skipping; otherwise a frame
    // still due to a back buffer would pass for a reaction to the change.
    FramesUntilSkipped();
    image->color = {1, 0, 0, 1};
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn());
    // A tint multiplies channel by channel: blue (0, 0, 255) times red (1, 0, 0) leaves black.
    EXPECT_EQ(Left(), (Rgba8{0, 0, 0, 255})) << "blue tinted red";

    FramesUntilSkipped();
    image->color = {1, 1, 1, 1};
    // The sprite still points to the same image object, so comparing the draw call's texture
    // pointer alone would miss this.
    texture->Fill({0, 255, 0, 255});
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn()) << "the texture's pixels changed in place";
    EXPECT_EQ(Left(), (Rgba8{0, 255, 0, 255}));

    FramesUntilSkipped();
    const auto before = render->backend().ReadPixels();
    label->text = "B";
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn());
    // The whole frame is compared, since which pixels differ between the two letters depends on
    // the font.
    EXPECT_NE(render->backend().ReadPixels()->pixels(), before->pixels());

    FramesUntilSkipped();
    Device::SetScreenSize(30, 40);
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn());
    EXPECT_EQ(render->backend().ReadPixels()->width(), 30);
}

// The window lost its pixels: the same frame goes to each back buffer again, then stops.
TEST_F(UnchangedFrameTest, AFrameAskedForAgainIsDrawnAgainThoughUnchanged) {
    FramesUntilSkipped();
    render->Redraw();
    render->RenderFrame();
    EXPECT_TRUE(render->frameDrawn());
    // Anything but -1 will do: it shows that drawing stops again within a hundred frames after the
    // request.
    EXPECT_GE(FramesUntilSkipped(), 0);
}

TEST_F(UnchangedFrameTest, AScreenshotOfAnUnchangedFrameDrawsIt) {
    // Once frames are being skipped, the drawn flag checked below can only come from the
    // screenshot itself.
    FramesUntilSkipped();
    testsupport::TempDir dir;
    ASSERT_TRUE(render->Screenshot(dir / "shot.png"));
    EXPECT_TRUE(render->frameDrawn());
    const auto saved = ImageCodec::DecodeFile(dir / "shot.png");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetPixel(5, 20), (Rgba8{0, 0, 255, 255}));
}

}  // namespace unchangedframetest
