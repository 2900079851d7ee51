#pragma once

namespace eng {

// A size in whole pixels (or window coordinates, on a high-density screen).
struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// A rectangle in whole pixels from the top-left corner, as the desktop measures its displays.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const WindowRect&) const = default;
};

// How big the desktop window opens and where: it must fit the display's usable area (the
// screen less its panels) with room left for the title bar the desktop adds, so nothing of the
// game starts off screen. Sizes are in window coordinates.
class WindowFit {
public:
    // Room kept free around the window for its frame: borders at the sides, the title bar on top.
    static constexpr PixelSize FrameRoom{16, 64};

    // The largest window of the design's shape that fits the usable area, never larger than the
    // design itself and never smaller than Smallest(design).
    static PixelSize Opening(PixelSize usable, PixelSize design);
    // A size kept from an earlier run or asked for, cut down to what the usable area holds; any
    // shape is fine, the game keeps its own inside it.
    static PixelSize Fitted(PixelSize wanted, PixelSize usable, PixelSize design);
    // The window centred in the usable area, its frame included.
    static WindowRect Place(WindowRect usable, PixelSize window);
    // A quarter of the design each way: below that the game's text is no longer readable.
    static PixelSize Smallest(PixelSize design);
};

}  // namespace eng
