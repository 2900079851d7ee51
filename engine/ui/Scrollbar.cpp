#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/ui/UiLayout.h"

namespace eng {

void Scrollbar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == _value) return;
    SetValueWithoutNotify(v);
    onValueChanged.Invoke(v);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    _value = std::clamp(v, 0.0f, 1.0f);
    PlaceHandle();
}

void Scrollbar::FollowPointer(Vec2 screen) {
    const Rect bar = UiLayout::ScreenRect(gameObject());
    const float travel = bar.width * (1 - size);
    if (travel <= 0) return;
    SetValue((screen.x - bar.x - bar.width * size / 2) / travel);
}

void Scrollbar::PlaceHandle() {
    GameObject* handle = handleRect.get();
    if (!handle) return;
    RectTransform& rt = handle->rectTransform();
    const float s = std::clamp(size, 0.0f, 1.0f);
    rt.anchorMin = {_value * (1 - s), 0};
    rt.anchorMax = {_value * (1 - s) + s, 1};
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {0, 0};
}

}  // namespace eng
