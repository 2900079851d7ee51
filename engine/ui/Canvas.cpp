/*
 * Sizes the root rectangle from the screen on Awake and each Update; without a CanvasScaler the
 * factor is 1. A 1920x1080 screen at factor 1.5 gives 1280x720 units.
 */
#include "engine/ui/Canvas.h"

#include "engine/device/Device.h"
#include "engine/ui/CanvasScaler.h"

namespace eng {

float Canvas::scaleFactor() const {
    const auto* scaler = GetComponent<CanvasScaler>();
    const Vec2 screen{static_cast<float>(Device::screenWidth()), static_cast<float>(Device::screenHeight())};
    return scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
}

Rect Canvas::rect() const {
    const float s = scaleFactor();
    return {0, 0, Device::screenWidth() / s, Device::screenHeight() / s};
}

void Canvas::Refresh() { rectTransform().drivenRect = rect(); }

}  // namespace eng
