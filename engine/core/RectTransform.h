#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace eng {

// Placement of an object inside its parent's rectangle by anchors and a pivot:
// size = parentSize * (anchorMax - anchorMin) + sizeDelta, and the pivot sits at
// parentMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition.
class RectTransform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float localRotation = 0;  // degrees, counter-clockwise, about the pivot (like localScale)

    // The rectangle in the parent's units.
    Rect ComputeRect(const Rect& parent) const;

    // A root whose rectangle is set from outside (a canvas sized to the screen) instead of computed.
    std::optional<Rect> drivenRect;

    void StretchToParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
};

}  // namespace eng
