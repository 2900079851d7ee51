#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Scales a canvas with the screen: the reference resolution is matched by width, height or a
// log-space blend of the two (matchWidthOrHeight 0 = width, 1 = height).
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit for the given screen size.
    float ScaleFactorFor(Vec2 screenPixels) const;
};

}  // namespace eng
