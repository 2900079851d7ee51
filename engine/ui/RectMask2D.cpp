/*
 * Walks up the parents and intersects the screen rectangles of the enabled masks it meets.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/ui/UiLayout.h"

namespace eng {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles apart get size 0, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool RectMask2D::ClipRectOf(const GameObject* object, Rect& clip) {
    bool clipped = false;
    for (const GameObject* o = object; o; o = o->parent()) {
        auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const Rect r = UiLayout::ScreenRect(o);
        // The first mask overwrites clip, so its incoming value does not matter.
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
    }
    return clipped;
}

}  // namespace eng
