/*
 * Checks how an image component, a sprite and a target rectangle become quads or triangles. Screen
 * rectangles count y upward from the lower left, while texture rectangles count rows downward, so
 * many expected values look flipped between the two. Quads covers simple, sliced and linearly
 * filled images; RadialFill covers sweeps and gives a triangle list, which is judged by its area
 * and bounding box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ImageGeometry.h"
#include "engine/ui/Image.h"

using namespace eng;
using UiImage = ui::Image;

namespace {

// The pixels do not matter here; only the 64 x 64 size does, as it scales the texture coordinates.
std::shared_ptr<const Image> Texture() { return std::make_shared<Image>(64, 64); }

// Area of a triangle list, and the box around it.
float Area(const std::vector<Vertex>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        // Half the cross product of two edges. The absolute value makes the winding irrelevant,
        // but overlapping triangles count twice, so the sum also shows up overlaps.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

Rect Bounds(const std::vector<Vertex>& v) {
    // Starts inside out so that the first vertex sets all four sides. An empty list would give a
    // negative size, so the callers pass only fans that should hold triangles.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x);
        y1 = std::max(y1, p.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class ImageGeometryTest : public ::testing::Test {
protected:
    UiImage& MakeImage(UiImage::Type type) {
        auto* image = GameObject::Create("image")->AddComponent<UiImage>();
        image->type = type;
        return *image;
    }
    Engine engine;
    // A 32 x 32 sprite at (16, 8) of a 64 x 64 texture.
    Sprite sprite{"s", Texture(), {16, 8, 32, 32}};
    const Rect rect{0, 0, 100, 100};
};

}  // namespace

TEST_F(ImageGeometryTest, LinearFillsCutScreenAndTextureFromTheirOrigin) {
    struct Case {
        UiImage::FillMethod method;
        int origin;
        float amount;
        Rect dest;
        TextureRect source;
    };
    using M = UiImage::FillMethod;
    // Screen and sprite are cut by the same share. Half from the right starts at x 50 on screen
    // and at 16 + 16 = 32 in the texture; a quarter from the bottom takes 8 of 32 rows, starting
    // at 8 + 32 - 8 = 32. An amount of 1.5 counts as 1.
    const std::vector<Case> cases{
        {M::Horizontal, 0, 0.5f, {0, 0, 50, 100}, {16, 8, 16, 32}},
        {M::Horizontal, 1, 0.5f, {50, 0, 50, 100}, {32, 8, 16, 32}},
        // Texture rows run downward: the bottom of the screen is the end of the sprite's rows.
        {M::Vertical, 0, 0.25f, {0, 0, 100, 25}, {16, 32, 32, 8}},
        {M::Vertical, 1, 0.25f, {0, 75, 100, 25}, {16, 8, 32, 8}},
        {M::Horizontal, 0, 1.5f, {0, 0, 100, 100}, {16, 8, 32, 32}},
    };
    UiImage& image = MakeImage(UiImage::Type::Filled);
    for (const Case& k : cases) {
        image.fillMethod = k.method;
        image.fillOrigin = k.origin;
        image.fillAmount = k.amount;
        const auto quads = ImageGeometry::Quads(image, &sprite, rect, 1);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].dest, k.dest) << static_cast<int>(k.method) << " " << k.origin;
        EXPECT_EQ(quads[0].source, k.source) << static_cast<int>(k.method) << " " << k.origin;
    }
    image.fillAmount = 0;
    // An amount of 0 gives no quad at all, rather than one without width.
    EXPECT_TRUE(ImageGeometry::Quads(image, &sprite, rect, 1).empty());
}

TEST_F(ImageGeometryTest, RadialFillSweepsTheSectorFromItsOrigin) {
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        float area;
        Rect bounds;
    };
    // Origins 0 to 3 are bottom, right, top and left. The amounts are multiples of 1/8, where the
    // sweep ends at a corner or the middle of a side, so the area is exactly amount x 10000. An
    // eighth is the triangle 50 x 50 / 2 = 1250, though its box is still 50 x 50.
    const std::vector<Case> cases{
        {0, true, 0.25f, 2500, {0, 0, 50, 50}},    // from the bottom towards the left
        {0, false, 0.25f, 2500, {50, 0, 50, 50}},  // from the bottom towards the right
        {2, true, 0.25f, 2500, {50, 50, 50, 50}},  // from the top towards the right
        {1, true, 0.125f, 1250, {50, 0, 50, 50}},  // from the right down to the corner
        {3, true, 0.5f, 5000, {0, 50, 100, 50}},   // the upper half, from the left
        {0, true, 1, 10000, {0, 0, 100, 100}},
    };
    UiImage& image = MakeImage(UiImage::Type::Filled);
    image.fillMethod = UiImage::FillMethod::Radial360;
    for (const Case& k : cases) {
        image.fillOrigin = k.origin;
        image.fillClockwise = k.clockwise;
        image.fillAmount = k.amount;
        const auto fan = ImageGeometry::RadialFill(image, &sprite, rect);
        EXPECT_NEAR(Area(fan), k.area, 0.5f) << k.origin << " " << k.amount;
        const Rect b = Bounds(fan);
        EXPECT_NEAR(b.x, k.bounds.x, 1e-3) << k.origin << " " << k.amount;
        EXPECT_NEAR(b.y, k.bounds.y, 1e-3);
        EXPECT_NEAR(b.width, k.bounds.width, 1e-3);
        EXPECT_NEAR(b.height, k.bounds.height, 1e-3);
        // Quads stays empty for a radial fill, so a caller that uses both functions does not draw
        // the image twice.
        EXPECT_TRUE(ImageGeometry::Quads(image, &sprite, rect, 1).empty());
    }
    // The centre samples the middle of the sprite.
    image.fillAmount = 0.3f;
    const auto fan = ImageGeometry::RadialFill(image, &sprite, rect);
    // The fan's first vertex is its centre: 16 + 32 / 2 = 32 across and 8 + 32 / 2 = 24 down,
    // divided by the texture size of 64.
    EXPECT_FLOAT_EQ(fan[0].uv.x, 32 / 64.0f);
    EXPECT_FLOAT_EQ(fan[0].uv.y, 24 / 64.0f);
    image.fillAmount = 0;
    EXPECT_TRUE(ImageGeometry::RadialFill(image, &sprite, rect).empty());
}

TEST_F(ImageGeometryTest, SlicesKeepCornersAtBorderSizeAndShrinkThemInSmallRects) {
    // The border's order is left, bottom, right, top, as the corner pieces below show.
    Sprite panel{"panel", Texture(), {0, 0, 32, 32}, {0.5f, 0.5f}, {4, 6, 8, 10}};
    UiImage& image = MakeImage(UiImage::Type::Sliced);
    const auto pieces = ImageGeometry::Quads(image, &panel, {0, 0, 200, 100}, 2);
    // Pieces run row by row from the lower left, so 0 is that corner, 4 the middle and 8 the upper
    // right corner.
    ASSERT_EQ(pieces.size(), 9u);
    // Lower-left corner: 4 x 6 sprite pixels at 2 screen pixels each, from the sprite's bottom rows.
    EXPECT_EQ(pieces[0].dest, (Rect{0, 0, 8, 12}));
    EXPECT_EQ(pieces[0].source, (TextureRect{0, 26, 4, 6}));
    // Width is 200 - 8 - 16 = 176 and height 100 - 12 - 20 = 68. In the sprite, 20 x 16 pixels
    // remain, starting at row 10, below the top border.
    EXPECT_EQ(pieces[4].dest, (Rect{8, 12, 176, 68}));  // the stretched middle
    EXPECT_EQ(pieces[4].source, (TextureRect{4, 10, 20, 16}));
    EXPECT_EQ(pieces[8].dest, (Rect{184, 80, 16, 20}));
    EXPECT_EQ(pieces[8].source, (TextureRect{24, 0, 8, 10}));

    // The left and right borders need 8 + 16 = 24 pixels but have 12, so both are halved to 4 and
    // 8. The height has room enough and its borders keep their size, which leaves two columns of
    // three rows.
    const auto small = ImageGeometry::Quads(image, &panel, {0, 0, 12, 100}, 2);
    ASSERT_EQ(small.size(), 6u) << "no middle column is left";
    EXPECT_EQ(small[0].dest, (Rect{0, 0, 4, 12}));
    EXPECT_EQ(small[1].dest, (Rect{4, 0, 8, 12}));

    Sprite plain{"plain", Texture(), {0, 0, 32, 32}};
    EXPECT_EQ(ImageGeometry::Quads(image, &plain, rect, 2).size(), 1u) << "a sprite without border stretches whole";
}

TEST_F(ImageGeometryTest, SimpleImagesStretchKeepAspectOrStandInForAMissingSprite) {
    UiImage& image = MakeImage(UiImage::Type::Simple);
    Sprite wide{"wide", Texture(), {0, 0, 32, 16}};
    auto quads = ImageGeometry::Quads(image, &wide, rect, 1);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, rect);
    EXPECT_EQ(quads[0].source, (TextureRect{0, 0, 32, 16}));

    image.preserveAspect = true;
    // The sprite is twice as wide as high, so it fits as 100 x 50. The pivot shares out the spare
    // 50 pixels: a centred one puts 25 below, and a pivot of 0 puts none there.
    EXPECT_EQ(ImageGeometry::Quads(image, &wide, rect, 1)[0].dest, (Rect{0, 25, 100, 50}));
    image.rectTransform().pivot = {0, 0};
    EXPECT_EQ(ImageGeometry::Quads(image, &wide, rect, 1)[0].dest, (Rect{0, 0, 100, 50}));

    // Aspect keeping is still switched on, but without a sprite there is no ratio to keep, so the
    // whole rectangle is filled.
    quads = ImageGeometry::Quads(image, nullptr, rect, 1);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, rect);
    EXPECT_EQ(quads[0].source, (TextureRect{0, 0, 1, 1}));
}
