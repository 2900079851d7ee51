/*
 * Checks Image's pixel access and revision numbers, and the limits a Sprite puts on its rectangle
 * and border. Invalid arguments show up as exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/gfx/Image.h"
#include "engine/gfx/Sprite.h"

using namespace eng;

TEST(Image, EveryChangeTakesAFreshRevision) {
    Image a(2, 2);
    Image b(2, 2);
    // Equal size and content still give different revisions, so a revision also tells two images
    // apart.
    EXPECT_NE(a.revision(), b.revision());
    const uint64_t before = a.revision();
    a.SetPixel(1, 0, {1, 2, 3, 4});
    EXPECT_NE(a.revision(), before);
    EXPECT_EQ(a.GetPixel(1, 0), (Rgba8{1, 2, 3, 4}));
    // Pixel (1, 0) in a two-pixel-wide image starts at byte (0 * 2 + 1) * 4 = 4.
    EXPECT_EQ(a.pixels()[4], 1);  // rows from the top, four bytes a pixel
    const uint64_t afterSet = a.revision();
    a.Fill({9, 9, 9, 9});
    EXPECT_NE(a.revision(), afterSet);
    EXPECT_EQ(a.GetPixel(0, 1), (Rgba8{9, 9, 9, 9}));
}

TEST(Image, RejectsWrongSizesAndPixelsOutside) {
    // A 2 by 2 image needs 16 bytes, one more than given.
    EXPECT_THROW(Image(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(Image(-1, 2), std::invalid_argument);
    Image image(3, 2);
    EXPECT_THROW(image.GetPixel(3, 0), std::out_of_range);
    EXPECT_THROW(image.SetPixel(0, -1, {}), std::out_of_range);
}

TEST(Sprite, MustLieInsideItsTextureWithABorderThatFits) {
    auto texture = std::make_shared<Image>(64, 32);
    EXPECT_NO_THROW(Sprite("whole", texture, {0, 0, 64, 32}));
    // The borders just fit: 8 + 8 and 0 + 16 both equal the 16-pixel side.
    EXPECT_NO_THROW(Sprite("sliced", texture, {0, 0, 16, 16}, {0.5f, 0.5f}, {8, 0, 8, 16}));
    struct Case {
        const char* what;
        PixelRect rect;
        SpriteBorder border;
    };
    // The huge width would overflow an int when added to its x of 1, so it must be refused without
    // trusting that sum. In the wide border, 9 + 8 = 17 exceeds 16.
    const Case bad[] = {
        {"past the right edge", {60, 0, 8, 8}, {}},
        {"past the bottom", {0, 30, 8, 8}, {}},
        {"negative origin", {-1, 0, 8, 8}, {}},
        {"empty", {0, 0, 0, 8}, {}},
        {"huge width", {1, 0, 2147483647, 8}, {}},
        {"border wider than sprite", {0, 0, 16, 16}, {9, 0, 8, 0}},
        {"negative border", {0, 0, 16, 16}, {0, -1, 0, 0}},
    };
    for (const Case& c : bad)
        EXPECT_THROW(Sprite("s", texture, c.rect, {0.5f, 0.5f}, c.border), std::invalid_argument) << c.what;
    EXPECT_THROW(Sprite("s", nullptr, {0, 0, 1, 1}), std::invalid_argument);
}
