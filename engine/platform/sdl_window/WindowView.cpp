/*
 * Fits the design's shape into the window's drawable pixels once, in the constructor, then maps
 * pointer and touch positions into that rectangle. Both mappings scale to drawable pixels,
 * subtract the rectangle's corner and flip y.
 */
#include "engine/platform/sdl_window/WindowView.h"

#include <algorithm>
#include <cmath>

namespace eng {

WindowView::WindowView(PixelSize points, PixelSize pixels, PixelSize design)
    : _pixels{std::max(pixels.width, 1), std::max(pixels.height, 1)} {
    if (points.width > 0 && points.height > 0)
        _pixelsPerPoint = {static_cast<float>(_pixels.width) / static_cast<float>(points.width),
                           static_cast<float>(_pixels.height) / static_cast<float>(points.height)};
    const double aspect = design.width > 0 && design.height > 0 ? double(design.width) / design.height : 1.0;
    // Only the side that would overflow gets cut: 1000 x 500 pixels with a 1600 x 900 design give
    // width 889 and height 563, clamped to 500, so the area starts at x 55, y 0. Raising _pixels
    // to at least 1 keeps the clamp bounds in order.
    const int width = std::clamp(static_cast<int>(std::lround(_pixels.height * aspect)), 1, _pixels.width);
    const int height = std::clamp(static_cast<int>(std::lround(_pixels.width / aspect)), 1, _pixels.height);
    _area = {(_pixels.width - width) / 2, (_pixels.height - height) / 2, width, height};
}

Vec2 WindowView::ToScreen(float x, float y) const {
    const float px = x * _pixelsPerPoint.x - static_cast<float>(_area.x);
    const float py = y * _pixelsPerPoint.y - static_cast<float>(_area.y);
    return {px, static_cast<float>(_area.height) - py};
}

Vec2 WindowView::TouchToScreen(float x, float y) const {
    const float px = x * static_cast<float>(_pixels.width) - static_cast<float>(_area.x);
    const float py = y * static_cast<float>(_pixels.height) - static_cast<float>(_area.y);
    return {px, static_cast<float>(_area.height) - py};
}

}  // namespace eng
