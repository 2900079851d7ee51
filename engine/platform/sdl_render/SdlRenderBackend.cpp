#include "engine/platform/sdl_render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"
#include "engine/platform/sdl_render/SpritePartCache.h"

namespace eng {
namespace {

// A texture not drawn for this many frames is freed; a progress text makes a new line each frame.
constexpr uint64_t kKeepFrames = 120;
// Pixels of sprite parts kept stretched to the size they are drawn at: a few screens' worth.
constexpr size_t kPartBytes = size_t{64} << 20;

// A null texture is cached as well, so an image or line that could not be made is not tried and
// logged again on each draw.
struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0;
};

// Clamps before scaling, so 1.2 gives 255 instead of wrapping around; 0.5 gives 127.5, rounded to
// 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// The tolerance absorbs float error from computed rectangles: 15.9995 counts as whole, 15.99 does
// not.
bool Whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool WholeRect(const TextureRect& r) { return Whole(r.x) && Whole(r.y) && Whole(r.width) && Whole(r.height); }

// A texture drawn pixel for pixel needs no filtering, and an opaque one no blending; both are
// cheaper for a renderer that draws on the processor, and the pixels are the same.
void Prepare(SDL_Texture* texture, SDL_Color c, bool pixelForPixel = false, bool opaque = false) {
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(texture, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, pixelForPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

SDL_Texture* Upload(SDL_Renderer* renderer, int width, int height, const void* rgba) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        Log::Warning(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    return texture;
}

// Runs at every 60th frame, so an entry outlives the limit by a little: one last drawn in frame
// 100 is 20 frames old at 120 and 80 at 180, and is freed at 240 with an age of 140.
template <class Key>
void Sweep(std::unordered_map<Key, Cached>& cache, uint64_t frame) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastFrame > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

template <class Key>
void Clear(std::unordered_map<Key, Cached>& cache) {
    for (auto& [key, entry] : cache)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    cache.clear();
}

}  // namespace

struct SdlRenderBackend::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // set when this backend draws in software and owns both
    SdlTextEngine& text;
    int width = 0;
    int height = 0;
    uint64_t frame = 0;
    std::optional<SDL_Color> pendingClear;        // until the frame's first draw, which may cover it
    SDL_Point drawnOutput{0, 0};                  // the output's size when the last frame ended
    std::unordered_map<uint64_t, Cached> images;  // by image revision
    std::unordered_map<std::string, Cached> lines;
    std::unique_ptr<SpritePartCache> parts;

    explicit Impl(SdlTextEngine& t) : text(t) {}
    ~Impl() { Release(); }

    void Release() {
        parts.reset();
        Clear(images);
        Clear(lines);
        drawnOutput = {0, 0};
        if (surface) {
            if (renderer) SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
            renderer = nullptr;
            surface = nullptr;
        }
    }

    bool MakeSoftware(int w, int h) {
        Release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            Log::Error(std::string("cannot make a software renderer: ") + SDL_GetError());
            Release();
            return false;
        }
        width = w;
        height = h;
        parts = std::make_unique<SpritePartCache>(renderer, kPartBytes, false);
        return true;
    }

    // The revision is the whole key: pixels changed without a new revision would go on showing the
    // old upload.
    SDL_Texture* TextureOf(const Image& image) {
        if (image.empty()) return nullptr;
        auto [it, added] = images.try_emplace(image.revision());
        if (added) it->second.texture = Upload(renderer, image.width(), image.height(), image.pixels().data());
        it->second.lastFrame = frame;
        return it->second.texture;
    }

    // Colour is not part of the key. Lines are rasterised in white and tinted when drawn, so the
    // same text in two colours shares one texture.
    SDL_Texture* LineOf(const TextCommand& cmd) {
        std::string key = cmd.font;
        // Without the separator, font "A1" at size 2 and font "A" at size 12 would both start with
        // "A12". The weight letter likewise ends the digits before the text begins.
        key += '\0';
        key += std::to_string(cmd.pixelSize);
        key += cmd.bold ? 'b' : 'r';
        key += cmd.text;
        auto [it, added] = lines.try_emplace(std::move(key));
        if (added)
            if (auto drawn = text.RenderLine(cmd.text, cmd.font, cmd.pixelSize, cmd.bold))
                it->second.texture = Upload(renderer, drawn->width(), drawn->height(), drawn->pixels().data());
        it->second.lastFrame = frame;
        return it->second.texture;
    }

    // Frames are drawn at the output's own pixels, with no logical size stretching them.
    bool OutputUnscaled() const {
        float sx = 0, sy = 0;
        SDL_RenderGetScale(renderer, &sx, &sy);
        return sx == 1 && sy == 1;
    }

    bool PixelForPixel(const SDL_FRect& dest, int w, int h) const {
        return dest.w == w && dest.h == h && Whole(dest.x) && Whole(dest.y) && OutputUnscaled();
    }

    // Whether dest paints every pixel the clear would: the clear takes the whole output, bars
    // around a letterboxed frame too.
    bool CoversFrame(const SDL_FRect& dest, const std::optional<Rect>& clip) const {
        int w = 0, h = 0;
        SDL_Rect viewport{};
        SDL_RenderGetViewport(renderer, &viewport);
        const bool frameIsOutput = SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w == width && h == height &&
                                   viewport.x == 0 && viewport.y == 0 && OutputUnscaled();
        return frameIsOutput && !clip && dest.x <= 0 && dest.y <= 0 && dest.x + dest.w >= width &&
               dest.y + dest.h >= height;
    }

    // The frame's clear, unless its first draw paints every pixel over; the whole frame, whatever
    // that draw's clip.
    void ClearUnless(bool covered) {
        if (!pendingClear) return;
        if (!covered) {
            SDL_Rect clip{};
            const bool clipped = SDL_RenderIsClipEnabled(renderer);
            SDL_RenderGetClipRect(renderer, &clip);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, pendingClear->r, pendingClear->g, pendingClear->b, pendingClear->a);
            SDL_RenderClear(renderer);
            if (clipped) SDL_RenderSetClipRect(renderer, &clip);
        }
        pendingClear.reset();
    }

    // A whole-pixel part of image. Where it is stretched, it is copied from a copy at the drawn
    // size, cut to whole pixels as the software renderer cuts: that renderer stretches and blends in
    // one slow pass, and a processor-drawn GL samples a big texture slowly. A turned part is
    // stretched first and turned after, as the software renderer turns one.
    void Copy(const Image& image, SDL_Texture* texture, SDL_Rect src, SDL_FRect dest, const QuadCommand& q) {
        const int w = static_cast<int>(dest.w), h = static_cast<int>(dest.h);
        SpritePartCache::Drawable part;
        if (w > 0 && h > 0 && OutputUnscaled()) part = parts->Get(image, {src.x, src.y, src.w, src.h}, w, h, frame);
        const bool plain = q.rotation == 0 && !q.flipVertical;
        if (part.copy) {
            texture = part.copy;
            src = {0, 0, w, h};
            // A turned part turns about the centre of its uncut size.
            if (plain) {
                dest.w = static_cast<float>(w);
                dest.h = static_cast<float>(h);
            }
        }
        const SDL_Color c = ToSdl(q.color);
        // Turned, even an opaque part leaves corners to blend.
        const bool opaque = plain && part.opaque;
        ClearUnless(opaque && c.a == 255 && CoversFrame(dest, q.clip));
        Prepare(texture, c, plain && PixelForPixel(dest, src.w, src.h), opaque);
        if (plain) SDL_RenderCopyF(renderer, texture, &src, &dest);
        else
            SDL_RenderCopyExF(renderer, texture, &src, &dest, -q.rotation, nullptr,
                              q.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }

    // Engine screens grow upward, SDL's downward.
    SDL_FRect Flip(const Rect& r) const {
        return {r.x, static_cast<float>(height) - (r.y + r.height), r.width, r.height};
    }
    SDL_FPoint Flip(Vec2 p) const { return {p.x, static_cast<float>(height) - p.y}; }

    void SetClip(const std::optional<Rect>& clip) {
        if (!clip) {
            SDL_RenderSetClipRect(renderer, nullptr);
            return;
        }
        // Edges are rounded, not sizes, so clips that touch share a pixel edge. With x 0.4 and
        // width 10.4 the edges 0.4 and 10.8 become 0 and 11; a neighbour starting at 10.8 also
        // starts at 11.
        const SDL_FRect f = Flip(*clip);
        const int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
        const SDL_Rect r{x0, y0, static_cast<int>(std::lround(f.x + f.w)) - x0,
                         static_cast<int>(std::lround(f.y + f.h)) - y0};
        SDL_RenderSetClipRect(renderer, &r);
    }

    // A turned, mirrored or fractionally cut quad as two triangles.
    void Geometry(SDL_Texture* texture, Vec2 textureSize, const TextureRect& src, const QuadCommand& q) {
        // Degrees, counterclockwise, applied about the centre while y still points up; Flip comes
        // afterwards. At 90 degrees the corner (5, 2) of a 10 x 4 quad moves to (-2, 5).
        const float r = q.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        const Vec2 c = q.dest.center();
        const float hw = q.dest.width / 2, hh = q.dest.height / 2;
        // SDL_RenderGeometry wants fractions of the texture: x 16 and width 32 in a texture 64
        // wide give 0.25 and 0.75.
        const float u0 = src.x / textureSize.x, u1 = (src.x + src.width) / textureSize.x;
        float vTop = src.y / textureSize.y, vBottom = (src.y + src.height) / textureSize.y;
        if (q.flipVertical) std::swap(vTop, vBottom);
        const std::array<Vec2, 4> corners{Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}};
        // Corners start at the bottom left, but texture rows start at the top, so the first two
        // corners take vBottom.
        const std::array<SDL_FPoint, 4> uvs{SDL_FPoint{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        std::array<SDL_Vertex, 4> v{};
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 p{c.x + corners[i].x * cs - corners[i].y * sn, c.y + corners[i].x * sn + corners[i].y * cs};
            v[i] = {Flip(p), ToSdl(q.color), uvs[i]};
        }
        static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, texture, v.data(), 4, kIndices, 6);
    }
};

SdlRenderBackend::SdlRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
SdlRenderBackend::~SdlRenderBackend() = default;

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForRenderer(void* sdlRenderer, SdlTextEngine& text) {
    auto impl = std::make_unique<Impl>(text);
    impl->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    // A window's renderer stretches as it draws: only a size that stays is worth a copy.
    impl->parts = std::make_unique<SpritePartCache>(impl->renderer, kPartBytes, true);
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(impl)));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Software(int width, int height, SdlTextEngine& text) {
    auto impl = std::make_unique<Impl>(text);
    if (!impl->MakeSoftware(width, height)) return nullptr;
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(impl)));
}

void SdlRenderBackend::BeginFrame(int width, int height, Color clear) {
    Impl& s = *_impl;
    if (s.surface && (width != s.width || height != s.height)) s.MakeSoftware(width, height);
    if (!s.renderer) return;
    // A window's frame is drawn pixel for pixel into the viewport its window keeps.
    if (!s.surface) {
        s.width = width;
        s.height = height;
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
    s.pendingClear = ToSdl(clear);
}

void SdlRenderBackend::DrawQuad(const QuadCommand& q) {
    Impl& s = *_impl;
    if (!s.renderer) return;
    s.SetClip(q.clip);
    SDL_Texture* texture = q.texture ? s.TextureOf(*q.texture) : nullptr;
    if (q.texture && !texture) return;
    const SDL_Color c = ToSdl(q.color);
    const bool plain = q.rotation == 0 && !q.flipVertical;
    if (!texture && plain) {
        const SDL_FRect dest = s.Flip(q.dest);
        s.ClearUnless(c.a == 255 && s.CoversFrame(dest, q.clip));
        SDL_SetRenderDrawBlendMode(s.renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(s.renderer, &dest);
        return;
    }
    if (texture && WholeRect(q.source)) {
        const SDL_Rect src{static_cast<int>(std::lround(q.source.x)), static_cast<int>(std::lround(q.source.y)),
                           static_cast<int>(std::lround(q.source.width)),
                           static_cast<int>(std::lround(q.source.height))};
        s.Copy(*q.texture, texture, src, s.Flip(q.dest), q);
        return;
    }
    s.ClearUnless(false);
    // Vertex colours carry the tint here; the texture's own modulation must not apply twice.
    if (texture) Prepare(texture, {255, 255, 255, 255});
    const Vec2 size = q.texture ? Vec2{float(q.texture->width()), float(q.texture->height())} : Vec2{1, 1};
    s.Geometry(texture, size, q.texture ? q.source : TextureRect{0, 0, 1, 1}, q);
}

void SdlRenderBackend::DrawTriangles(const TrianglesCommand& t) {
    Impl& s = *_impl;
    if (!s.renderer || t.vertices.empty()) return;
    s.SetClip(t.clip);
    SDL_Texture* texture = t.texture ? s.TextureOf(*t.texture) : nullptr;
    if (t.texture && !texture) return;
    s.ClearUnless(false);
    if (texture) Prepare(texture, {255, 255, 255, 255});
    const SDL_Color c = ToSdl(t.color);
    std::vector<SDL_Vertex> v;
    v.reserve(t.vertices.size());
    for (const Vertex& vertex : t.vertices) v.push_back({s.Flip(vertex.position), c, {vertex.uv.x, vertex.uv.y}});
    SDL_RenderGeometry(s.renderer, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SdlRenderBackend::DrawText(const TextCommand& t) {
    Impl& s = *_impl;
    if (!s.renderer) return;
    SDL_Texture* texture = s.LineOf(t);
    if (!texture) return;
    s.SetClip(t.clip);
    s.ClearUnless(false);
    const SDL_FRect dest = s.Flip(t.dest);
    const bool plain = t.rotation == 0 && !t.flipVertical;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    Prepare(texture, ToSdl(t.color), plain && s.PixelForPixel(dest, w, h));
    if (plain) SDL_RenderCopyF(s.renderer, texture, nullptr, &dest);
    else
        SDL_RenderCopyExF(s.renderer, texture, nullptr, &dest, -t.rotation, nullptr,
                          t.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SdlRenderBackend::EndFrame() {
    Impl& s = *_impl;
    if (!s.renderer) return;
    s.ClearUnless(false);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderFlush(s.renderer);
    SDL_GetRendererOutputSize(s.renderer, &s.drawnOutput.x, &s.drawnOutput.y);
    ++s.frame;
    if (s.frame % 60 == 0) {
        Sweep(s.images, s.frame);
        Sweep(s.lines, s.frame);
        s.parts->Sweep(s.frame, kKeepFrames);
    }
}

bool SdlRenderBackend::KeepsLastFrame() const {
    const Impl& s = *_impl;
    SDL_Point output{0, 0};
    if (!s.renderer || SDL_GetRendererOutputSize(s.renderer, &output.x, &output.y) != 0) return false;
    return s.drawnOutput.x > 0 && output.x == s.drawnOutput.x && output.y == s.drawnOutput.y;
}

std::shared_ptr<Image> SdlRenderBackend::ReadPixels() {
    Impl& s = *_impl;
    int w = 0, h = 0;
    if (!s.renderer || SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    s.ClearUnless(false);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The whole output, not the viewport: a window may be letterboxed.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(s.renderer, &viewport);
    SDL_RenderSetViewport(s.renderer, nullptr);
    const int read = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    SDL_RenderSetViewport(s.renderer, &viewport);
    if (read != 0) {
        Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Image>(w, h, std::move(pixels));
}

bool SdlRenderBackend::Screenshot(const std::filesystem::path& file, std::string* error) {
    const auto frame = ReadPixels();
    if (!frame) {
        if (error) *error = file.string() + ": no frame to save";
        return false;
    }
    return ImageCodec::SavePng(*frame, file, error);
}

}  // namespace eng
