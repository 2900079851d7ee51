#pragma once
#include "engine/core/Math.h"
#include "engine/platform/sdl_window/WindowFit.h"

namespace eng {

// Where the game's screen sits in the window: the largest rectangle of the design's shape in the
// window's drawable pixels, centred, with bars on the free sides. The game draws and hit-tests in
// that rectangle's own pixels, so it is drawn at the window's real resolution (high-density
// screens included) and scaled only by its canvas.
class WindowView {
public:
    WindowView() = default;
    // points: the window in window coordinates, as pointer events come; pixels: what it draws,
    // larger on a high-density screen; design: the shape to keep.
    WindowView(PixelSize points, PixelSize pixels, PixelSize design);

    // The screen in drawable pixels from the window's top-left corner; never empty.
    const WindowRect& area() const { return _area; }
    PixelSize screen() const { return {_area.width, _area.height}; }

    // A point in window coordinates (top-left origin) as screen pixels (lower-left origin, as the
    // engine's input wants); a point over a bar lies outside the screen.
    Vec2 ToScreen(float x, float y) const;
    // A touch, given as a share of the window's width and height.
    Vec2 TouchToScreen(float x, float y) const;

private:
    PixelSize _pixels{1, 1};
    Vec2 _pixelsPerPoint{1, 1};
    WindowRect _area{0, 0, 1, 1};
};

}  // namespace eng
