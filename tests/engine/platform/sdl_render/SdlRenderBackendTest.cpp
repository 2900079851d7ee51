/*
 * Draws quads and text into a software surface and reads single pixels back. Commands place things
 * from the lower left, while the frame is read from the top left, so a command's height y appears
 * near row 100 - y. SetUp has already begun a black frame, which lets a test draw at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/sdl_render/SdlRenderBackend.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"

using namespace eng;

namespace {

// A 100 x 100 software frame on black.
class SdlRenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = SdlRenderBackend::Software(100, 100, text);
        ASSERT_NE(backend, nullptr);
        backend->BeginFrame(100, 100, {0, 0, 0, 1});
    }
    // x, y from the top-left, as the frame reads back.
    Rgba8 At(int x, int y) { return backend->ReadPixels()->GetPixel(x, y); }

    // Declared before backend, so that it outlives the backend it is passed to.
    SdlTextEngine text;
    std::unique_ptr<SdlRenderBackend> backend;
};

constexpr Rgba8 kBlack{0, 0, 0, 255};

}  // namespace

TEST_F(SdlRenderBackendTest, DrawsWithTheOriginAtTheLowerLeftInsideTheClip) {
    QuadCommand red;
    // Height 0 to 25 from the bottom covers rows 75 to 99, so (10, 90) is red and (10, 10) is not.
    red.dest = {0, 0, 50, 25};
    red.color = {1, 0, 0, 1};
    backend->DrawQuad(red);
    EXPECT_EQ(At(10, 90), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(10, 10), kBlack);

    QuadCommand green;
    green.dest = {0, 0, 100, 100};
    green.color = {0, 1, 0, 1};
    // The quad covers the whole frame, but the clip leaves only the upper right quarter: columns
    // 50 to 99, rows 0 to 49. The red drawn earlier must survive outside it.
    green.clip = Rect{50, 50, 50, 50};
    backend->DrawQuad(green);
    EXPECT_EQ(At(75, 25), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(At(25, 25), kBlack);
    EXPECT_EQ(At(75, 75), kBlack);
    EXPECT_EQ(At(10, 90), (Rgba8{255, 0, 0, 255}));
}

TEST_F(SdlRenderBackendTest, TintsTexturesAndUploadsThemAgainWhenTheirPixelsChange) {
    auto texture = std::make_shared<Image>(4, 4);
    texture->Fill({255, 255, 255, 255});
    texture->SetPixel(0, 3, {0, 0, 255, 255});  // its lower-left pixel
    QuadCommand q;
    q.texture = texture.get();
    q.source = {0, 0, 4, 4};
    q.dest = {0, 0, 100, 100};
    // Red at half alpha over black gives 255 x 0.5 = 127.5, hence 128 with a little room for
    // rounding.
    q.color = {1, 0, 0, 0.5f};
    backend->DrawQuad(q);
    const Rgba8 tinted = At(50, 50);
    EXPECT_NEAR(tinted.r, 128, 2);
    EXPECT_EQ(tinted.g, 0);
    // Each texture pixel covers 25 x 25 frame pixels, so (5, 95) lies in the blue one. The red
    // tint multiplies its red of 0 and leaves 0.
    EXPECT_EQ(At(5, 95).r, 0) << "the texture's bottom row is drawn at the bottom";
    backend->EndFrame();

    // The Image object is the same, only its pixels differ; a copy kept by address alone would
    // still draw the old ones.
    texture->Fill({0, 255, 0, 255});
    backend->BeginFrame(100, 100, {0, 0, 0, 1});
    q.color = {1, 1, 1, 1};
    backend->DrawQuad(q);
    EXPECT_EQ(At(50, 50), (Rgba8{0, 255, 0, 255}));
}

TEST_F(SdlRenderBackendTest, FrameOfAnotherSizeResizesTheSurface) {
    backend->BeginFrame(60, 40, {0, 0, 1, 1});
    const auto frame = backend->ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 60);
    EXPECT_EQ(frame->height(), 40);
    // The last pixel of the new size shows that the clear colour reached the whole surface.
    EXPECT_EQ(frame->GetPixel(59, 39), (Rgba8{0, 0, 255, 255}));
}

TEST_F(SdlRenderBackendTest, TextUsesFallbackFacesAndDrawsWhereItWasMeasured) {
    const Vec2 latin = text.MeasureLine("Ab", "", 20, false);
    EXPECT_GT(latin.x, 10);
    EXPECT_GT(latin.y, 18);
    EXPECT_LT(latin.y, 32);
    // The default face has no CJK; the fallback draws each of these a full em wide.
    EXPECT_NEAR(text.MeasureLine("音乐", "", 20, false).x, 40, 2);
    EXPECT_NEAR(text.MeasureLine("Ab音乐", "", 20, false).x, latin.x + 40, 2);
    const auto line = text.RenderLine("Ab音乐", "", 20, false);
    ASSERT_NE(line, nullptr);
    // The measured width is a float and is cut to whole pixels, not rounded.
    EXPECT_EQ(line->width(), static_cast<int>(latin.x + text.MeasureLine("音乐", "", 20, false).x));
    EXPECT_EQ(text.RenderLine("", "", 20, false), nullptr);

    TextCommand t;
    t.text = "Ab";
    t.pixelSize = 20;
    t.dest = {10, 10, latin.x, latin.y};
    t.color = {1, 1, 0, 1};
    backend->DrawText(t);
    const auto frame = backend->ReadPixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Rgba8 p = frame->GetPixel(x, y);
            if (p == kBlack) continue;
            EXPECT_EQ(p.b, 0) << "text takes its colour";
            // The box in read-back rows: with a text height of 24, for example, it spans rows 66
            // to 89.
            const bool inBox = x >= 10 && x < 10 + latin.x && y >= 100 - 10 - latin.y && y < 90;
            ++(inBox ? inside : outside);
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// Bold comes from the family's bold face (or a thickened regular one, and for the fallback faces).
TEST_F(SdlRenderBackendTest, BoldRunsAreWiderAndDarker) {
    // Adds up the alpha of all pixels, a measure of how much of the line is covered.
    auto ink = [](const Image& line) {
        long sum = 0;
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x) sum += line.GetPixel(x, y).a;
        return sum;
    };
    for (const char* word : {"Stars", "音乐"}) {
        SCOPED_TRACE(word);
        EXPECT_GT(text.MeasureLine(word, "", 20, true).x, text.MeasureLine(word, "", 20, false).x - 0.5f);
        const auto regular = text.RenderLine(word, "", 20, false), bold = text.RenderLine(word, "", 20, true);
        ASSERT_NE(regular, nullptr);
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(bold->width(), static_cast<int>(text.MeasureLine(word, "", 20, true).x));
        // Bold must have over a fifth more ink: 1000 asks for more than 1200. Multiplying first
        // matters, as 6 / 5 alone would be 1 in integers.
        EXPECT_GT(ink(*bold), ink(*regular) * 6 / 5);
    }
}
