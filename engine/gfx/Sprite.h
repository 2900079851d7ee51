#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/gfx/Image.h"

namespace eng {

// Pixels of a texture, measured from its top-left corner as the rows are stored.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Edges of a 9-slice sprite in pixels: the corners keep their size, the middle stretches.
struct SpriteBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    constexpr bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// A named piece of a shared texture. Immutable once made.
class Sprite {
public:
    // pivot is normalised within the rectangle with y up ((0, 0) lower left), as RectTransform.
    // Throws std::invalid_argument when the rectangle leaves the texture or the border does not
    // fit inside the rectangle.
    Sprite(std::string name, std::shared_ptr<const Image> texture, PixelRect rect, Vec2 pivot = {0.5f, 0.5f},
           SpriteBorder border = {});

    const std::string& name() const { return _name; }
    const std::shared_ptr<const Image>& texture() const { return _texture; }
    const PixelRect& rect() const { return _rect; }
    Vec2 pivot() const { return _pivot; }
    const SpriteBorder& border() const { return _border; }
    bool hasBorder() const { return !_border.empty(); }
    Vec2 size() const { return {static_cast<float>(_rect.width), static_cast<float>(_rect.height)}; }

private:
    std::string _name;
    std::shared_ptr<const Image> _texture;
    PixelRect _rect;
    Vec2 _pivot;
    SpriteBorder _border;
};

}  // namespace eng
