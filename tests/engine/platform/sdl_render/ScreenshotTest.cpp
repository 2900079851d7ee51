/*
 * Renders a small UI scene without a window and checks the resulting pixels. The fixture builds
 * the scene from a JSON template and a sprite atlas drawn in code, then creates a headless
 * RenderSystem. One test compares the frame with a stored PNG, another checks the screenshot file,
 * and the last follows attaching to and detaching from the engine's tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/image/ImageCodec.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

// Built from the source folder, so the fixture and the reference are found whatever folder the
// test runs in.
const std::filesystem::path kHere = std::filesystem::path(VORMEL_SOURCE_DIR) / "tests/engine/platform/sdl_render";

// Four coloured quadrants, and a panel with an 8-pixel light frame around a darker middle.
std::shared_ptr<SpriteAtlas> FixtureAtlas() {
    // The left 32 x 32 half holds the quadrants and the right half the panel; the two sprite
    // rectangles below must match this layout.
    auto texture = std::make_shared<Image>(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool right = x >= 16, bottom = y >= 16;
            texture->SetPixel(x, y,
                              bottom ? (right ? Rgba8{240, 210, 60, 255} : Rgba8{60, 90, 230, 255})
                                     : (right ? Rgba8{60, 200, 90, 255} : Rgba8{230, 60, 60, 255}));
            // The 8-pixel frame has the same width as the sprite's border below, so the corners
            // and edges of a sliced panel show only the light colour. The middle has alpha 220,
            // which brings blending into the picture as well.
            const bool frame = x < 8 || y < 8 || x >= 24 || y >= 24;
            texture->SetPixel(32 + x, y, frame ? Rgba8{240, 240, 240, 255} : Rgba8{90, 90, 120, 220});
        }
    auto atlas = std::make_shared<SpriteAtlas>("Test/Atlas/fixture", texture);
    atlas->Add(std::make_shared<Sprite>("quads", texture, PixelRect{0, 0, 32, 32}));
    atlas->Add(std::make_shared<Sprite>("panel", texture, PixelRect{32, 0, 32, 32}, Vec2{0.5f, 0.5f},
                                        SpriteBorder{8, 8, 8, 8}));
    return atlas;
}

// Two measures are needed: the mean catches a slight shift over the whole frame, the share catches
// a few pixels that are far off and would vanish in the mean.
struct Difference {
    double mean = 0;          // per channel, 0..255
    double outlierShare = 0;  // pixels with a channel off by more than 48
};

// Both images must have the same size, since b is indexed by the length of a; the caller asserts
// this first. An empty image would divide by zero.
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    size_t outliers = 0;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    for (size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int diff = std::abs(int(pa[i + c]) - int(pb[i + c]));
            d.mean += diff;
            // A pixel counts once, by its worst channel, however many of its channels are off.
            worst = std::max(worst, diff);
        }
        if (worst > 48) ++outliers;
    }
    d.mean /= static_cast<double>(pa.size());
    d.outlierShare = static_cast<double>(outliers) / static_cast<double>(pa.size() / 4);
    return d;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        Device::SetScreenSize(270, 480);
        // The lambda's capture keeps the atlas alive. The resolver is static state, so TearDown
        // clears it to keep it from reaching into the next test.
        ui::Image::SetSpriteResolver([atlas = FixtureAtlas()](const std::string& address, const std::string& name) {
            return address == atlas->name() ? atlas->GetSprite(name) : nullptr;
        });
        Instantiate(*Template::LoadFile(kHere / "fixture/RenderFixture.json"));
        render = RenderSystem::Headless();
        ASSERT_NE(render, nullptr);
    }
    void TearDown() override { ui::Image::SetSpriteResolver(nullptr); }

    // Members are destroyed in reverse order, so render goes first, while the engine it may be
    // attached to still exists.
    Engine engine;
    std::unique_ptr<RenderSystem> render;
};

}  // namespace

// VORMEL_UPDATE_REFERENCE=1 stores this build's frame as the new reference instead of comparing.
TEST_F(ScreenshotTest, FixtureLooksLikeItsReference) {
    const auto reference = kHere / "reference/fixture_270x480.png";
    render->RenderFrame();
    const auto frame = render->backend().ReadPixels();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), 270);
    ASSERT_EQ(frame->height(), 480);
    // Only the value "1" switches to writing. The test then ends as skipped, so a run that stored
    // a reference is not taken for one that compared it.
    if (const char* update = std::getenv("VORMEL_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(ImageCodec::SavePng(*frame, reference));
        GTEST_SKIP() << "reference written to " << reference;
    }
    std::string error;
    const auto expected = ImageCodec::DecodeFile(reference, &error);
    ASSERT_NE(expected, nullptr) << error << " (VORMEL_UPDATE_REFERENCE=1 writes it)";
    ASSERT_EQ(expected->width(), frame->width());
    ASSERT_EQ(expected->height(), frame->height());
    // Same packages draw the same pixels; the slack is for a font or scaler update that moves
    // edges by a shade, not for a missing or misplaced piece (a few dozen pixels).
    const Difference d = Compare(*frame, *expected);
    // The frame has 270 x 480 = 129600 pixels, so a share of 0.0002 allows 25 outliers; 26 already
    // fail.
    const bool same = d.mean <= 0.5 && d.outlierShare <= 0.0002;
    if (!same) ImageCodec::SavePng(*frame, "fixture_270x480.actual.png");
    EXPECT_TRUE(same) << "mean difference " << d.mean << ", outlying pixels " << d.outlierShare * 100
                      << "%; the frame is in fixture_270x480.actual.png in the test's folder";
}

TEST_F(ScreenshotTest, ScreenshotWritesTheFrameAsPng) {
    testsupport::TempDir dir;
    ASSERT_TRUE(render->Screenshot(dir / "shot.png"));
    const auto saved = ImageCodec::DecodeFile(dir / "shot.png");
    ASSERT_NE(saved, nullptr);
    const auto frame = render->backend().ReadPixels();
    // PNG is lossless, so the decoded file must equal the backend's pixels exactly.
    EXPECT_EQ(saved->pixels(), frame->pixels());
    // A folder that does not exist is not created; the call reports false.
    EXPECT_FALSE(render->Screenshot(dir / "missing/folder/shot.png"));
}

TEST_F(ScreenshotTest, DrawsInTheRenderPhaseOnceAttached) {
    render->clearColor = {1, 0, 1, 1};
    // The screen size serves as a marker: the width read back tells whether a frame was drawn
    // since the change. It stays 270 before Attach, becomes 27 after it, and stays 27 after Detach
    // although the screen is then 54 wide.
    Device::SetScreenSize(27, 48);
    engine.Tick(1 / 60.0f);
    EXPECT_EQ(render->backend().ReadPixels()->width(), 270) << "nothing drawn before attaching";
    render->Attach(engine);
    engine.Tick(1 / 60.0f);
    EXPECT_EQ(render->backend().ReadPixels()->width(), 27);
    render->Detach();
    Device::SetScreenSize(54, 96);
    engine.Tick(1 / 60.0f);
    EXPECT_EQ(render->backend().ReadPixels()->width(), 27);
}
