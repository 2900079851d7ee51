/*
 * Works out the window's size and place from the display's usable area and the design's size.
 * Opening and Fitted both keep FrameRoom free and fall back on Smallest where the room is too
 * little; Place then centres the result.
 */
#include "engine/platform/sdl_window/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

PixelSize Room(PixelSize usable) {
    return {usable.width - WindowFit::FrameRoom.width, usable.height - WindowFit::FrameRoom.height};
}

}  // namespace

PixelSize WindowFit::Smallest(PixelSize design) { return {design.width / 4, design.height / 4}; }

PixelSize WindowFit::Opening(PixelSize usable, PixelSize design) {
    const PixelSize room = Room(usable);
    // The 1.0 stops the design from being enlarged. A 1000x500 design in 800x450 of room takes
    // min(0.8, 0.9, 1) = 0.8, giving 800x400.
    const float scale = std::min({static_cast<float>(room.width) / static_cast<float>(design.width),
                                  static_cast<float>(room.height) / static_cast<float>(design.height), 1.0f});
    const PixelSize fit{static_cast<int>(std::lround(design.width * scale)),
                        static_cast<int>(std::lround(design.height * scale))};
    const PixelSize smallest = Smallest(design);
    return fit.width < smallest.width || fit.height < smallest.height ? smallest : fit;
}

PixelSize WindowFit::Fitted(PixelSize wanted, PixelSize usable, PixelSize design) {
    const PixelSize room = Room(usable);
    const PixelSize smallest = Smallest(design);
    // The minimum is applied last, so it wins over a small room. Each side is limited alone, so
    // the shape may change.
    return {std::max(std::min(wanted.width, room.width), smallest.width),
            std::max(std::min(wanted.height, room.height), smallest.height)};
}

WindowRect WindowFit::Place(WindowRect usable, PixelSize window) {
    // The desktop puts the frame's corner where it is asked, so the title bar goes below y.
    const int x = usable.x + std::max(0, (usable.width - window.width) / 2);
    // A window taller than the area starts at its top edge, not above it.
    const int y = usable.y + std::max(0, (usable.height - window.height - FrameRoom.height) / 2);
    return {x, y, window.width, window.height};
}

}  // namespace eng
