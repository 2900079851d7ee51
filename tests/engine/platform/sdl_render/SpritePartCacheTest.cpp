#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/sdl_render/SdlRenderBackend.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"
#include "engine/platform/sdl_render/SpritePartCache.h"

using namespace eng;

namespace spritepartcachetest {

constexpr int kSide = 100;
constexpr Rgba8 kBlack{0, 0, 0, 255};

// Stripes of four colours a pixel wide, and a half-transparent bottom row: a stretch that moves a
// pixel shows.
std::shared_ptr<Image> Stripes() {
    auto image = std::make_shared<Image>(32, 32);
    const Rgba8 colours[] = {{230, 60, 60, 255}, {60, 200, 90, 255}, {60, 90, 230, 255}, {240, 210, 60, 255}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba8 c = colours[(x + y) % 4];
            if (y == 31) c.a = 128;
            image->SetPixel(x, y, c);
        }
    return image;
}

// A software renderer on a kSide x kSide surface of its own.
class SoftwareTarget {
public:
    SoftwareTarget() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
    }
    ~SoftwareTarget() {
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
    }
    SDL_Renderer* renderer() const { return _renderer; }
    Rgba8 At(int x, int y) const {
        SDL_RenderFlush(_renderer);
        const auto* p = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

using Part = SpritePartCache::Part;

// What a stretched sprite looked like when SDL stretched it while drawing, over a background, tinted
// and half faded, also turned and mirrored: the copy drawn at the same place gives the same pixels.
TEST(SpritePartCacheTest, ACopyDrawsWhatSdlsOwnStretchDrew) {
    const auto image = Stripes();
    SoftwareTarget sdl, copied;
    SDL_Texture* texture = SDL_CreateTexture(sdl.renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 32, 32);
    SDL_UpdateTexture(texture, nullptr, image->pixels().data(), 32 * 4);
    SpritePartCache cache(copied.renderer(), 1 << 20, false);
    SDL_Texture* copy = cache.Get(*image, {4, 2, 24, 28}, 57, 71, 1).copy;
    ASSERT_NE(copy, nullptr);
    const SDL_Rect part{4, 2, 24, 28}, whole{0, 0, 57, 71};
    // Where SDL cuts the size to whole pixels, and turns about the uncut size's centre.
    const SDL_FRect dest{9.5f, 13.25f, 57.6f, 71.3f};
    for (const auto& [angle, flip] :
         {std::pair{0.0, SDL_FLIP_NONE}, {-30.0, SDL_FLIP_NONE}, {12.0, SDL_FLIP_VERTICAL}}) {
        SCOPED_TRACE(angle);
        for (auto [target, tex, src] : {std::tuple{&sdl, texture, &part}, std::tuple{&copied, copy, &whole}}) {
            SDL_SetRenderDrawColor(target->renderer(), 30, 40, 50, 255);
            SDL_RenderClear(target->renderer());
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            SDL_SetTextureColorMod(tex, 200, 255, 120);
            SDL_SetTextureAlphaMod(tex, 180);
            if (angle == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(target->renderer(), tex, src, &dest);
            else SDL_RenderCopyExF(target->renderer(), tex, src, &dest, angle, nullptr, flip);
        }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) ASSERT_EQ(copied.At(x, y), sdl.At(x, y)) << x << ", " << y;
    }
    SDL_DestroyTexture(texture);
}

// SDL stretches a clipped sprite from a rounded part of it, which shifts its pixels; the backend's
// copy is cut, not moved.
TEST(SpritePartCacheTest, AClipCutsAStretchedSpriteWithoutMovingIt) {
    SdlTextEngine text;
    auto backend = SdlRenderBackend::Software(kSide, kSide, text);
    ASSERT_NE(backend, nullptr);
    const auto image = Stripes();
    QuadCommand q;
    q.texture = image.get();
    q.source = {0, 0, 32, 32};
    q.dest = {10, 10, 77, 69};
    auto draw = [&](std::optional<Rect> clip) {
        backend->BeginFrame(kSide, kSide, {0, 0, 0, 1});
        q.clip = clip;
        backend->DrawQuad(q);
        backend->EndFrame();
        return backend->ReadPixels();
    };
    const auto whole = draw(std::nullopt);
    const Rect clip{23, 37, 41, 29};
    const auto cut = draw(clip);
    // Rows from the top, as the frame reads back.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 23 && x < 64 && kSide - 1 - y >= 37 && kSide - 1 - y < 66;
            ASSERT_EQ(cut->GetPixel(x, y), inside ? whole->GetPixel(x, y) : kBlack) << x << ", " << y;
        }
}

TEST(SpritePartCacheTest, KeepsOneCopyPerSizeDrawnAndKnowsOpaqueParts) {
    SoftwareTarget target;
    SpritePartCache cache(target.renderer(), 1 << 20, false);
    const auto image = Stripes();
    const auto first = cache.Get(*image, {0, 0, 16, 16}, 40, 40, 1);
    ASSERT_NE(first.copy, nullptr);
    EXPECT_TRUE(first.opaque);
    EXPECT_EQ(cache.Get(*image, {0, 0, 16, 16}, 40, 40, 2).copy, first.copy);
    EXPECT_EQ(cache.bytes(), 40u * 40 * 4);
    // The bottom row is half transparent, and a stretch carries some of it into the copy.
    EXPECT_FALSE(cache.Get(*image, {0, 16, 16, 16}, 20, 20, 2).opaque);
    // A part drawn at its own size needs no copy, only its opacity.
    const auto own = cache.Get(*image, {0, 0, 16, 16}, 16, 16, 2);
    EXPECT_EQ(own.copy, nullptr);
    EXPECT_TRUE(own.opaque);
    EXPECT_FALSE(cache.Get(*image, {0, 0, 32, 32}, 32, 32, 2).opaque);
    EXPECT_EQ(cache.copies(), 2u);
}

TEST(SpritePartCacheTest, LetsGoOfSizesNoLongerDrawnAndOfImagesThatChanged) {
    SoftwareTarget target;
    SpritePartCache cache(target.renderer(), 1 << 20, false);
    const auto image = Stripes();
    const Part part{0, 0, 16, 16};
    cache.Get(*image, part, 40, 40, 1);
    cache.Get(*image, part, 50, 50, 1);
    EXPECT_EQ(cache.copies(), 2u) << "both sizes are on screen";
    cache.Get(*image, part, 60, 60, 2);
    EXPECT_EQ(cache.copies(), 1u) << "a growing sprite keeps only its latest size";
    EXPECT_EQ(cache.bytes(), 60u * 60 * 4);

    image->SetPixel(0, 0, {0, 0, 0, 255});
    cache.Get(*image, {16, 16, 16, 16}, 20, 20, 3);
    EXPECT_EQ(cache.copies(), 1u) << "copies of the old pixels are freed";
    EXPECT_EQ(cache.bytes(), 20u * 20 * 4);

    cache.Sweep(200, 120);
    EXPECT_EQ(cache.copies(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(SpritePartCacheTest, CopiesOnlySizesThatStayWhenAskedTo) {
    SoftwareTarget target;
    SpritePartCache cache(target.renderer(), 1 << 20, true);
    const auto image = Stripes();
    const Part part{0, 0, 16, 16};
    EXPECT_EQ(cache.Get(*image, part, 40, 40, 1).copy, nullptr);
    EXPECT_EQ(cache.Get(*image, part, 40, 40, 1).copy, nullptr) << "twice in one frame is not steady";
    EXPECT_NE(cache.Get(*image, part, 40, 40, 2).copy, nullptr);
    for (uint64_t frame = 3; frame < 10; ++frame)
        EXPECT_EQ(cache.Get(*image, {16, 0, 16, 16}, 30 + static_cast<int>(frame), 30, frame).copy, nullptr);
    cache.Get(*image, part, 40, 40, 20);
    EXPECT_EQ(cache.copies(), 1u);
    EXPECT_TRUE(cache.Get(*image, part, 16, 16, 20).opaque) << "its own size needs no second frame";
}

TEST(SpritePartCacheTest, StaysWithinItsBudget) {
    SoftwareTarget target;
    SpritePartCache cache(target.renderer(), 50 * 50 * 4, false);
    const auto image = Stripes();
    EXPECT_NE(cache.Get(*image, {0, 0, 16, 16}, 50, 50, 1).copy, nullptr);
    const auto refused = cache.Get(*image, {16, 0, 16, 16}, 40, 40, 1);
    EXPECT_EQ(refused.copy, nullptr) << "what this frame drew stays";
    EXPECT_FALSE(refused.opaque);
    EXPECT_EQ(cache.bytes(), 50u * 50 * 4);
    EXPECT_NE(cache.Get(*image, {16, 0, 16, 16}, 40, 40, 2).copy, nullptr) << "an older copy makes room";
    EXPECT_EQ(cache.bytes(), 40u * 40 * 4);
    EXPECT_EQ(cache.Get(*image, {0, 0, 32, 32}, 51, 51, 3).copy, nullptr) << "larger than the whole budget";
}

}  // namespace spritepartcachetest
