/*
 * Recomputes the object's anchors from the device's safe rectangle and one covered strip shared by
 * all instances; a screen without size leaves them unchanged.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/device/Device.h"

namespace eng {
namespace {

float& CoveredBottom() {
    static float pixels = 0;
    return pixels;
}

}  // namespace

void SafeArea::SetCoveredBottom(float pixels) { CoveredBottom() = std::max(0.0f, pixels); }
float SafeArea::coveredBottom() { return CoveredBottom(); }

void SafeArea::Fit() {
    const float w = static_cast<float>(Device::screenWidth());
    const float h = static_cast<float>(Device::screenHeight());
    if (w <= 0 || h <= 0) return;
    Rect safe = Device::safeArea();
    const float top = safe.y + safe.height;
    // The strip and the inset overlap rather than add up: 100 covered over an inset of 34 gives
    // 100. The cap at top keeps the height from going negative.
    safe.y = std::min(std::max(CoveredBottom(), safe.y), top);
    safe.height = top - safe.y;
    RectTransform& rt = rectTransform();
    rt.anchorMin = {safe.x / w, safe.y / h};
    rt.anchorMax = {(safe.x + safe.width) / w, top / h};
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {0, 0};
}

}  // namespace eng
