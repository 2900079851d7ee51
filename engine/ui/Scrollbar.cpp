/*
 * Keeps the handle in step with the bar's value and turns pointer positions into values. A press
 * or drag goes through FollowPointer to SetValue, which stores the value, places the handle and
 * only then tells the listeners. SetValueWithoutNotify stops before that last step, for callers
 * that must not hear their own change back.
 */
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
    const bool across = direction == Direction::LeftToRight;
    const float length = across ? bar.width : bar.height;
    const float travel = length * (1 - size);
    // A handle that fills the bar has nowhere to go, and the division below needs a positive
    // travel.
    if (travel <= 0) return;
    const float at = across ? screen.x - bar.x : screen.y - bar.y;
    // Centres the handle on the pointer: on a bar 100 long with size 0.2, a press at 50 gives (50
    // - 10) / 80 = 0.5.
    SetValue((at - length * size / 2) / travel);
}

void Scrollbar::PlaceHandle() {
    GameObject* handle = handleRect.get();
    if (!handle) return;
    RectTransform& rt = handle->rectTransform();
    const float s = std::clamp(size, 0.0f, 1.0f);
    // The anchors are shares of the parent: value 0.5 with size 0.2 puts the handle from 0.4 to
    // 0.6.
    const float from = _value * (1 - s);
    if (direction == Direction::LeftToRight) {
        rt.anchorMin = {from, 0};
        rt.anchorMax = {from + s, 1};
    } else {
        rt.anchorMin = {0, from};
        rt.anchorMax = {1, from + s};
    }
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {0, 0};
}

}  // namespace eng
