/*
 * Turns the safe area from pixels into anchor fractions of the screen: an edge at 100 of 2000
 * becomes 0.05.
 */
#include "engine/ui/SafeArea.h"

#include "engine/device/Device.h"

namespace eng {

void SafeArea::Fit() {
    const float w = static_cast<float>(Device::screenWidth());
    const float h = static_cast<float>(Device::screenHeight());
    if (w <= 0 || h <= 0) return;
    const Rect safe = Device::safeArea();
    RectTransform& rt = rectTransform();
    rt.anchorMin = {safe.x / w, safe.y / h};
    rt.anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    // Zero offsets make the rectangle exactly the anchored span.
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {0, 0};
}

}  // namespace eng
