#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// What the SDL backend keeps of each whole-pixel part of an image it draws: a copy at the size it
// is drawn at, when that is not its own, and whether the part is opaque. A copy is stretched as
// SDL's software renderer stretches (linearly, the whole part at once), so it draws the same
// pixels, and steadier ones where a clip cuts it. A part drawn at a new size lets go of the sizes
// the frame did not draw; parts of an image that changed, parts not drawn for a while and copies
// beyond the byte budget are freed.
class SpritePartCache {
public:
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;  // of the image, from its top-left corner
        constexpr bool operator==(const Part&) const = default;
    };
    struct Drawable {
        SDL_Texture* copy = nullptr;  // the part at the drawn size; null: the image's own texture
        bool opaque = false;          // of every pixel drawn
    };

    // Copies holding at most budgetBytes of pixels, made as textures of renderer. With
    // steadySizesOnly a size is copied once it is drawn in two frames running: where the renderer
    // stretches cheaply (on a graphics card), a size that changes every frame is not worth a copy
    // each frame.
    SpritePartCache(SDL_Renderer* renderer, size_t budgetBytes, bool steadySizesOnly);
    ~SpritePartCache();
    SpritePartCache(const SpritePartCache&) = delete;
    SpritePartCache& operator=(const SpritePartCache&) = delete;

    // part of image drawn at width x height pixels in frame. Without a copy (and taken as not
    // opaque) when it would be stretched and is not copied yet: not steady yet, no room in the
    // budget, or SDL cannot make one.
    Drawable Get(const Image& image, Part part, int width, int height, uint64_t frame);
    // Frees what was not drawn since frame - keepFrames.
    void Sweep(uint64_t frame, uint64_t keepFrames);
    size_t bytes() const { return _bytes; }
    size_t copies() const;

private:
    struct Size {
        int width = 0;
        int height = 0;
        Drawable drawable;
        uint64_t lastFrame = 0;
    };
    struct Key {
        uint64_t revision = 0;
        Part part;
        constexpr bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Size* Find(const Key& key, int width, int height);
    // A new size of key's part: the sizes this frame has not drawn are done with.
    Size& Add(const Key& key, int width, int height, uint64_t frame);
    Drawable Copy(const Image& image, const Key& key, int width, int height, uint64_t frame);
    SDL_Texture* Stretch(const Image& image, Part part, int width, int height, bool* opaque);
    void ForgetOlderRevision(const Image& image);
    bool Fits(size_t bytes, uint64_t frame);
    void Free(Size& size);

    SDL_Renderer* _renderer;
    size_t _budget;
    bool _steadySizesOnly;
    size_t _bytes = 0;
    std::unordered_map<Key, std::vector<Size>, KeyHash> _parts;
    std::unordered_map<const Image*, uint64_t> _revisionOf;  // the revision each image was last drawn at
};

}  // namespace eng
