// A frame's clear is left out when its first draw paints every pixel opaquely; nothing of an
// earlier frame may show through because of it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/sdl_render/SdlRenderBackend.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"

using namespace eng;

namespace framecleartest {

// Opaque blue, a colour no quad here uses, so a blue pixel can only come from the clear.
constexpr Color kClear{0, 0, 1, 1};

class FrameClearTest : public ::testing::Test {
protected:
    // The backend is created with the text engine, which is declared before it and is therefore
    // destroyed after it.
    void SetUp() override {
        backend = SdlRenderBackend::Software(40, 40, text);
        ASSERT_NE(backend, nullptr);
        green->Fill({0, 255, 0, 255});
    }
    // The green texture over the whole frame, in colour.
    QuadCommand Cover(Color color = {1, 1, 1, 1}) const {
        return {green.get(), {0, 0, 4, 4}, {0, 0, 40, 40}, 0, false, color, std::nullopt};
    }
    Rgba8 At(int x, int y) { return backend->ReadPixels()->GetPixel(x, y); }

    SdlTextEngine text;
    std::unique_ptr<SdlRenderBackend> backend;
    std::shared_ptr<Image> green = std::make_shared<Image>(4, 4);
};

TEST_F(FrameClearTest, ClearsWhatTheFirstDrawDoesNotCover) {
    backend->BeginFrame(40, 40, kClear);
    backend->DrawQuad(Cover());
    backend->EndFrame();
    EXPECT_EQ(At(20, 20), (Rgba8{0, 255, 0, 255}));

    backend->BeginFrame(40, 40, kClear);
    QuadCommand red;
    red.dest = {0, 0, 10, 10};
    red.color = {1, 0, 0, 1};
    backend->DrawQuad(red);
    backend->EndFrame();
    // Quads count y from the bottom and pixels read back from the top: row 35 is 40 - 1 - 35 = 4
    // from the bottom, inside the red square.
    EXPECT_EQ(At(5, 35), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(20, 20), (Rgba8{0, 0, 255, 255})) << "the last frame's cover is cleared away";

    // This cover leaves green in the target, so if the next frame wrongly left out its clear,
    // green would show at (30, 20), right of the clip's edge at x = 20.
    backend->BeginFrame(40, 40, kClear);
    backend->DrawQuad(Cover());
    backend->BeginFrame(40, 40, kClear);
    QuadCommand clipped = Cover();
    clipped.clip = Rect{0, 0, 20, 40};
    backend->DrawQuad(clipped);
    EXPECT_EQ(At(30, 20), (Rgba8{0, 0, 255, 255})) << "a clipped cover covers only its clip";
}

TEST_F(FrameClearTest, AnOpaqueSpriteFadedStillBlendsWithTheClear) {
    backend->BeginFrame(40, 40, kClear);
    backend->DrawQuad(Cover({1, 1, 1, 0.5f}));
    backend->EndFrame();
    const Rgba8 mixed = At(20, 20);
    // Half of green's 255 over half of the clear's 255 gives about 128 and 127. The texture alone
    // is opaque, so the quad's own alpha has to count when deciding whether the clear can go.
    EXPECT_NEAR(mixed.g, 128, 2);
    EXPECT_NEAR(mixed.b, 127, 2);
}

}  // namespace framecleartest
