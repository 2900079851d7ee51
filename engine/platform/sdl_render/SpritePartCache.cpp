/*
 * Keeps stretched copies of image parts as SDL textures, found by image revision, part and drawn
 * size, within a byte budget. Get is the way in: it drops what was kept of an older revision,
 * looks for the size and, when the part is stretched, goes on to Copy, which makes room through
 * Fits and fills a texture in Stretch. Sweep and Add drop sizes by the frame that last drew them.
 * Copy adds to _bytes and Free takes away, so a kept texture must be given up through Free.
 */
#include "engine/platform/sdl_render/SpritePartCache.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace eng {
namespace {

// Whether every pixel of a width x height block of RGBA8 rows, pitch bytes apart, has full alpha.
bool Opaque(const uint8_t* pixels, int width, int height, size_t pitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + y * pitch;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Widened before multiplying, so a large size does not overflow int.
size_t BytesOf(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

}  // namespace

SpritePartCache::SpritePartCache(SDL_Renderer* renderer, size_t budgetBytes, bool steadySizesOnly)
    : _renderer(renderer), _budget(budgetBytes), _steadySizesOnly(steadySizesOnly) {}

SpritePartCache::~SpritePartCache() {
    for (auto& [key, sizes] : _parts)
        for (Size& size : sizes) Free(size);
}

// The multiplication binds before the xor, so the order of the fields counts: x 1, y 2 mixes
// differently from x 2, y 1.
size_t SpritePartCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>{}(k.revision);
    for (const int v : {k.part.x, k.part.y, k.part.width, k.part.height}) h = h * 1000003u ^ std::hash<int>{}(v);
    return h;
}

// A size drawn unstretched, or not copied yet, has an entry but no texture and is not counted.
size_t SpritePartCache::copies() const {
    size_t n = 0;
    for (const auto& [key, sizes] : _parts)
        n += std::count_if(sizes.begin(), sizes.end(), [](const Size& s) { return s.drawable.copy != nullptr; });
    return n;
}

SpritePartCache::Drawable SpritePartCache::Get(const Image& image, Part part, int width, int height, uint64_t frame) {
    ForgetOlderRevision(image);
    const Key key{image.revision(), part};
    const bool stretched = width != part.width || height != part.height;
    Size* size = Find(key, width, height);
    // An unstretched entry is complete without a copy; a stretched one without a copy falls
    // through to try again.
    if (size && (size->drawable.copy || !stretched)) {
        size->lastFrame = frame;
        return size->drawable;
    }
    // Read before lastFrame is overwritten below. Last drawn in frame 7 and asked for in frame 8
    // is steady; after a gap it is not.
    const bool steady = size && size->lastFrame + 1 == frame;
    if (!size) {
        size = &Add(key, width, height, frame);
        if (!stretched) {
            // The part's first byte: at x 3, y 2 of an image 100 pixels wide it is 12 + 800 = 812.
            // The pitch is the whole image's row, not the part's.
            size->drawable.opaque = Opaque(image.pixels().data() + BytesOf(part.x, 1) + BytesOf(image.width(), part.y),
                                           part.width, part.height, BytesOf(image.width(), 1));
            return size->drawable;
        }
    }
    // Stamped even if no copy follows: the next frame's steadiness test needs it, and it keeps
    // this entry through the sweep in Fits.
    size->lastFrame = frame;
    if (_steadySizesOnly && !steady) return {};
    return Copy(image, key, width, height, frame);
}

SpritePartCache::Size* SpritePartCache::Find(const Key& key, int width, int height) {
    auto it = _parts.find(key);
    if (it == _parts.end()) return nullptr;
    for (Size& size : it->second)
        if (size.width == width && size.height == height) return &size;
    return nullptr;
}

SpritePartCache::Size& SpritePartCache::Add(const Key& key, int width, int height, uint64_t frame) {
    std::vector<Size>& sizes = _parts[key];
    // One part may be drawn at several sizes in a frame, so those stamped with this frame stay.
    // The reference returned holds only until this vector changes again.
    std::erase_if(sizes, [&](Size& size) {
        if (size.lastFrame == frame) return false;
        Free(size);
        return true;
    });
    return sizes.emplace_back(Size{width, height, {}, frame});
}

SpritePartCache::Drawable SpritePartCache::Copy(const Image& image, const Key& key, int width, int height,
                                                uint64_t frame) {
    const size_t bytes = BytesOf(width, height);
    // Making room frees only what this frame did not draw, which keeps the size being copied.
    if (!Fits(bytes, frame)) return {};
    Drawable made;
    made.copy = Stretch(image, key.part, width, height, &made.opaque);
    if (!made.copy) return {};
    Find(key, width, height)->drawable = made;
    // Counted only once the texture exists, so a failed copy leaves nothing to undo.
    _bytes += bytes;
    return made;
}

SDL_Texture* SpritePartCache::Stretch(const Image& image, Part part, int width, int height, bool* opaque) {
    // Read only: SDL_SoftStretchLinear does not write its source.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels().data()), image.width(), image.height(),
                                           32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    // Streaming access, because SDL_LockTexture works on no other kind.
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    bool made = source && texture && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (made) {
        // Wraps the locked texture memory, so the stretch writes straight into it. The opacity
        // scan must come before the unlock, after which pixels is no longer valid.
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        const SDL_Rect from{part.x, part.y, part.width, part.height};
        made = target && SDL_SoftStretchLinear(source, &from, target, nullptr) == 0;
        if (made) *opaque = Opaque(static_cast<const uint8_t*>(pixels), width, height, static_cast<size_t>(pitch));
        SDL_FreeSurface(target);
        SDL_UnlockTexture(texture);
    }
    // SDL_FreeSurface accepts null, and neither surface owns the pixels it wraps.
    SDL_FreeSurface(source);
    if (!made) {
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// An image whose pixels changed (or a freed one whose address came back) has no use for what was
// kept of its old pixels.
void SpritePartCache::ForgetOlderRevision(const Image& image) {
    auto [it, added] = _revisionOf.try_emplace(&image, image.revision());
    if (added || it->second == image.revision()) return;
    // Parts are keyed by revision and not by image, so finding the old ones takes a walk over the
    // whole map.
    for (auto part = _parts.begin(); part != _parts.end();) {
        if (part->first.revision != it->second) {
            ++part;
            continue;
        }
        for (Size& size : part->second) Free(size);
        part = _parts.erase(part);
    }
    it->second = image.revision();
}

bool SpritePartCache::Fits(size_t bytes, uint64_t frame) {
    if (_bytes + bytes <= _budget) return true;
    // What this frame drew stays; older copies make room.
    Sweep(frame, 0);
    return _bytes + bytes <= _budget;
}

void SpritePartCache::Sweep(uint64_t frame, uint64_t keepFrames) {
    std::unordered_set<uint64_t> live;
    for (auto part = _parts.begin(); part != _parts.end();) {
        std::erase_if(part->second, [&](Size& size) {
            // Unsigned, so frame must not be below a stored stamp. At frame 10 with keepFrames 2,
            // stamps 8 to 10 stay and 7 goes.
            if (frame - size.lastFrame <= keepFrames) return false;
            Free(size);
            return true;
        });
        if (part->second.empty()) {
            part = _parts.erase(part);
            continue;
        }
        live.insert(part->first.revision);
        ++part;
    }
    // With no part left under a revision there is nothing to forget later, so its image's entry
    // goes too and the map does not pile up old addresses.
    std::erase_if(_revisionOf, [&](const auto& entry) { return !live.contains(entry.second); });
}

// Clearing the pointer makes a second call harmless: the bytes are not subtracted twice.
void SpritePartCache::Free(Size& size) {
    if (!size.drawable.copy) return;
    SDL_DestroyTexture(size.drawable.copy);
    size.drawable.copy = nullptr;
    _bytes -= BytesOf(size.width, size.height);
}

}  // namespace eng
