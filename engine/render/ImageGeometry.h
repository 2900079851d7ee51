#pragma once
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Image.h"

namespace eng {

struct ImagePiece {
    Rect dest;  // screen pixels
    TextureRect source;
};

// Where the parts of an image go: 9-slices and fill amounts are cut here, so every backend
// draws them the same. A missing sprite draws as a 1 x 1 white texture would.
class ImageGeometry {
public:
    // Quads covering rect (screen pixels); unitPixels is screen pixels per canvas unit, the
    // size of one sprite pixel in a slice border. None for a radial fill.
    static std::vector<ImagePiece> Quads(const ui::Image& image, const Sprite* sprite, Rect rect, float unitPixels);
    // Triangles of a radial fill; none for the other kinds.
    static std::vector<Vertex> RadialFill(const ui::Image& image, const Sprite* sprite, Rect rect);
    // The largest part of rect with the sprite's shape, placed by pivot.
    static Rect FitAspect(Rect rect, Vec2 spriteSize, Vec2 pivot);
};

}  // namespace eng
