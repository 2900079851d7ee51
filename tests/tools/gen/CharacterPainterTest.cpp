#include <gtest/gtest.h>

#include <cairo.h>
#include <filesystem>
#include <iostream>
#include <vector>

#include "tools/gen/Cast.h"
#include "tools/gen/CharacterPainter.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/ModRecipe.h"

namespace fs = std::filesystem;

namespace {

// Share of two silhouettes' union that they have in common; two bands whose default characters
// overlap more than this read as the same creature on the stage. Every character keeps its
// shoulders in one place and its face near the middle, so any two share more than half their
// outline.
constexpr double kMaxSilhouetteOverlap = 0.65;

struct PainterTestMod {
    gen::ModEntry entry;
    gen::ModRecipe recipe;
};

std::vector<PainterTestMod> ShippedMods() {
    const fs::path content = fs::path(VORMEL_SOURCE_DIR) / "content";
    const gen::DemoTables tables = gen::DemoTables::Load(content / "tables");
    std::vector<PainterTestMod> mods;
    for (const gen::ModEntry& m : tables.mods())
        mods.push_back({m, gen::ModRecipe::Load(content / "mods" / ("mod" + std::to_string(m.modID) + ".json"), m)});
    return mods;
}

// The opaque pixels of a character at stage size; the soft shadow is not part of its outline.
std::vector<bool> Silhouette(const gen::CharacterLook& look, const gen::Pose& pose) {
    const int w = 240, h = 300;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    gen::CharacterPainter::Paint(cr, w, h, look, pose);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<bool> mask(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            mask[static_cast<size_t>(y * w + x)] = (pixel >> 24) >= 128;
        }
    cairo_surface_destroy(surface);
    return mask;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / static_cast<double>(either) : 1;
}

TEST(CharacterPainterTest, EveryShippedBandHasASilhouetteOfItsOwn) {
    const auto mods = ShippedMods();
    ASSERT_GE(mods.size(), 5u);
    std::vector<std::vector<bool>> masks;
    for (const auto& m : mods) {
        EXPECT_NE(m.recipe.body, "blob") << "mod " << m.entry.modID << " names no body";
        masks.push_back(Silhouette(gen::Cast::Waiting(m.recipe, 0), gen::CharacterPainter::IdlePose(0)));
    }
    for (size_t i = 0; i < mods.size(); ++i)
        for (size_t k = i + 1; k < mods.size(); ++k) {
            const double overlap = Overlap(masks[i], masks[k]);
            std::cout << "mods " << mods[i].entry.modID << " and " << mods[k].entry.modID << ": overlap " << overlap
                      << "\n";
            EXPECT_LT(overlap, kMaxSilhouetteOverlap)
                << "mods " << mods[i].entry.modID << " and " << mods[k].entry.modID;
        }
}

// A band is a set of individuals: within each mod the performers come in more than one shape.
TEST(CharacterPainterTest, PerformersOfABandComeInSeveralShapes) {
    for (const auto& m : ShippedMods()) {
        const gen::ModEntry& entry = m.entry;
        std::vector<std::vector<bool>> bodies;  // bare bodies: no prop or hat to tell them apart
        for (size_t i = 0; i < entry.sounds.size(); ++i) {
            gen::CharacterLook look =
                gen::Cast::Performer(m.recipe, m.recipe.For(entry.sounds[i], i, m.entry.modID), i);
            look.instrument.clear();
            look.waiting = true;
            const auto mask = Silhouette(look, gen::CharacterPainter::IdlePose(0));
            bool seen = false;
            for (const auto& b : bodies) seen = seen || Overlap(b, mask) > 0.97;
            if (!seen) bodies.push_back(mask);
        }
        EXPECT_GE(bodies.size(), 3u) << "mod " << m.entry.modID;
    }
}

}  // namespace
