#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

// Clips its subtree to its own rectangle, for drawing and for presses.
class RectMask2D : public Component {
public:
    // The screen rectangle object is clipped to: the intersection of every mask at it or above it.
    // False when no mask applies.
    static bool ClipRectOf(const GameObject* object, Rect& clip);
};

Rect Intersect(const Rect& a, const Rect& b);

}  // namespace eng
