/*
 * Maps a pointer position along the bar to a value from 0 to 1 and shows it by rewriting the
 * anchors of the fill and the handle.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiLayout.h"

namespace eng {

void Slider::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == _value) return;
    // Fill and handle move before the listeners run, so they find the slider already in place.
    SetValueWithoutNotify(v);
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    _value = std::clamp(v, 0.0f, 1.0f);
    Place();
}

void Slider::FollowPointer(Vec2 screen) {
    if (!interactable || !CanvasGroup::InteractableAt(gameObject())) return;
    const Rect bar = UiLayout::ScreenRect(gameObject());
    if (bar.width <= 0) return;
    // A bar at x 100, 200 wide, pressed at 150 gives 0.25; SetValue clamps positions past either
    // end.
    SetValue((screen.x - bar.x) / bar.width);
}

void Slider::Place() {
    if (GameObject* fill = fillRect.get()) {
        RectTransform& rt = fill->rectTransform();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {_value, 1};
        rt.anchoredPosition = {0, 0};
        rt.sizeDelta = {0, 0};
    }
    // The handle keeps its own size; its pivot sits on the value.
    if (GameObject* handle = handleRect.get()) {
        RectTransform& rt = handle->rectTransform();
        rt.anchorMin = {_value, rt.anchorMin.y};
        rt.anchorMax = {_value, rt.anchorMax.y};
        rt.anchoredPosition.x = 0;
    }
}

}  // namespace eng
