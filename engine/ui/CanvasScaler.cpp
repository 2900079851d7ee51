/*
 * Turns a screen size into a canvas scale by blending the width and height ratios as logarithms.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // Ratios 2 and 0.5 at match 0.5 cancel out to 1.
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

}  // namespace eng
