/*
 * Solves an object's rectangle from its parent's, leaving localScale and localRotation out of the
 * result.
 */
#include "engine/core/RectTransform.h"

namespace eng {

Rect RectTransform::ComputeRect(const Rect& parent) const {
    if (drivenRect) return *drivenRect;
    const Vec2 ps = parent.size();
    const Vec2 size = ps * (anchorMax - anchorMin) + sizeDelta;
    const Vec2 pivotPos = parent.min() + ps * Lerp(anchorMin, anchorMax, pivot) + anchoredPosition;
    // Parent from 0 to 200, anchors 0 and 1, sizeDelta -20: size is 180, pivot 0.5 lands at 100,
    // lower-left is 10.
    const Vec2 lowerLeft = pivotPos - size * pivot;
    return {lowerLeft.x, lowerLeft.y, size.x, size.y};
}

}  // namespace eng
