/*
 * Packs sprites of very different sizes into one atlas, writes it and loads it back through the
 * engine's own reader. The loaded atlas is then checked for sprite count, overlap, width and how
 * much of the texture is used.
 */
#include <gtest/gtest.h>

#include "engine/assets/AtlasFile.h"
#include "tests/support/TempDir.h"
#include "tools/gen/AtlasBuilder.h"

using namespace gen;

namespace {

void Fill(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
}

TEST(AtlasBuilderTest, PacksMixedSizesWithoutOverlapAndReadsBackAsAnAtlas) {
    AtlasBuilder b;
    b.Add("backdrop", 540, 960, Fill);
    for (int i = 0; i < 40; ++i) b.Add("pose" + std::to_string(i), 240, 300, Fill);
    for (int i = 0; i < 12; ++i) b.Add("icon" + std::to_string(i), 160, 160, Fill);
    // 1 + 40 + 12 names make 53, and adding icon0 again must keep that count while its size
    // becomes 100 by 50.
    b.Add("icon0", 100, 50, Fill);  // replaces the first one
    testsupport::TempDir dir;
    const auto files = b.Write(dir / "chars.atlas.json");
    ASSERT_EQ(files.size(), 2u);
    std::string error;
    const auto atlas = eng::AtlasFile::Load(files[0], &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->spriteCount(), 53u);
    EXPECT_EQ(atlas->GetSprite("icon0")->size(), (eng::Vec2{100, 50}));
    EXPECT_LE(atlas->texture()->width(), AtlasBuilder::kMaxWidth);
    const auto names = atlas->spriteNames();
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = i + 1; k < names.size(); ++k) {
            const auto a = atlas->GetSprite(names[i])->rect(), c = atlas->GetSprite(names[k])->rect();
            // Two rectangles are apart if one ends where the other starts or earlier, on either
            // axis, so touching edges are allowed.
            const bool apart =
                a.x + a.width <= c.x || c.x + c.width <= a.x || a.y + a.height <= c.y || c.y + c.height <= a.y;
            EXPECT_TRUE(apart) << names[i] << " overlaps " << names[k];
        }
    // Denser than one shelf per height: the backdrop's shelf is shared with the poses.
    const double used = 540.0 * 960 + 40 * 240.0 * 300 + 11 * 160.0 * 160 + 100 * 50;
    // The sprites cover 3685000 pixels, so the texture must stay below about 5.26 million.
    EXPECT_GT(used / (double(atlas->texture()->width()) * atlas->texture()->height()), 0.7);
}

}  // namespace
