/*
 * Scrolls content behind a view by changing the content's anchored position. Drags, the wheel,
 * inertia and the scrollbars all go through MoveBy, which limits the move, brings the bars in line
 * and then raises onValueChanged. A drag also records a velocity, which Update carries on and
 * slows down after the release. Positions and velocity are in canvas units, so drag deltas in
 * screen pixels are divided by the canvas scale.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiLayout.h"

namespace eng {

float ScrollRect::Scale() const {
    const Canvas* canvas = UiLayout::CanvasOf(gameObject());
    return canvas ? canvas->scaleFactor() : 1.0f;
}

Rect ScrollRect::ViewRect() const { return UiLayout::CanvasRect(viewport ? viewport.get() : gameObject()); }

Vec2 ScrollRect::ScrollableSize() const {
    GameObject* c = content.get();
    if (!c) return {};
    const Rect cr = UiLayout::CanvasRect(c);
    const Rect vr = ViewRect();
    return {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
}

float ScrollRect::horizontalNormalizedPosition() const {
    const float range = ScrollableSize().x;
    if (!content || range <= 0) return 0;
    // 0 means left edges aligned, 1 right edges. With the view at x 0 and 300 wide, and content at
    // x -100 and 500 wide, the range is 200 and the result 100 / 200 = 0.5.
    return std::clamp((ViewRect().x - UiLayout::CanvasRect(content.get()).x) / range, 0.0f, 1.0f);
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = ScrollableSize().y;
    if (!content || range <= 0) return 0;
    return std::clamp((ViewRect().y - UiLayout::CanvasRect(content.get()).y) / range, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (!content) return;
    // The inverse of the getter: 0.5 of a range of 200 puts the content's left edge 100 left of
    // the view's.
    const float target = ViewRect().x - std::clamp(value, 0.0f, 1.0f) * ScrollableSize().x;
    MoveBy({target - UiLayout::CanvasRect(content.get()).x, 0});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!content) return;
    const float target = ViewRect().y - std::clamp(value, 0.0f, 1.0f) * ScrollableSize().y;
    MoveBy({0, target - UiLayout::CanvasRect(content.get()).y});
}

void ScrollRect::MoveBy(Vec2 delta) {
    GameObject* c = content.get();
    if (!c) return;
    RectTransform& rt = c->rectTransform();
    const Rect cr = UiLayout::CanvasRect(c);
    const Rect vr = ViewRect();
    const Vec2 range = ScrollableSize();
    Vec2 moved = rt.anchoredPosition;
    // Left (bottom) edges aligned at most, right (top) edges aligned at least.
    const Vec2 most{rt.anchoredPosition.x + (vr.x - cr.x), rt.anchoredPosition.y + (vr.y - cr.y)};
    const Vec2 wanted = rt.anchoredPosition + delta;
    // An axis with no delta is left alone, even if its content lies outside the limits.
    if (delta.x != 0) {
        // Content no larger than the view has a range of 0, so both limits equal most and a move
        // aligns its left edge with the view's.
        moved.x = std::clamp(wanted.x, most.x - range.x, most.x);
        // Hitting a limit ends the inertia on that axis.
        if (moved.x != wanted.x) _velocity.x = 0;
    }
    if (delta.y != 0) {
        moved.y = std::clamp(wanted.y, most.y - range.y, most.y);
        if (moved.y != wanted.y) _velocity.y = 0;
    }
    if (moved == rt.anchoredPosition) return;
    rt.anchoredPosition = moved;
    SyncScrollbars();
    onValueChanged.Invoke(normalizedPosition());
}

// The bars follow the content and tell their own listeners, as a moved handle would.
void ScrollRect::SyncScrollbars() {
    // SetValue reaches the listeners added in Start, which would move the content again; the flag
    // makes them return.
    _syncing = true;
    if (Scrollbar* bar = horizontalScrollbar.get()) bar->SetValue(horizontalNormalizedPosition());
    if (Scrollbar* bar = verticalScrollbar.get()) bar->SetValue(verticalNormalizedPosition());
    _syncing = false;
}

void ScrollRect::Start() {
    // The bars keep these callbacks, so they hold a ref and do nothing once it is null.
    Ref<ScrollRect> self(this);
    if (Scrollbar* bar = horizontalScrollbar.get())
        bar->onValueChanged.AddListener([self](float v) {
            if (self && !self->_syncing) self->SetHorizontalNormalizedPosition(v);
        });
    if (Scrollbar* bar = verticalScrollbar.get())
        bar->onValueChanged.AddListener([self](float v) {
            if (self && !self->_syncing) self->SetVerticalNormalizedPosition(v);
        });
    if (Scrollbar* bar = horizontalScrollbar.get()) bar->SetValueWithoutNotify(horizontalNormalizedPosition());
    if (Scrollbar* bar = verticalScrollbar.get()) bar->SetValueWithoutNotify(verticalNormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    _dragging = true;
    _velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content) return;
    const Vec2 d = e.delta / Scale();
    const Vec2 step{horizontal ? d.x : 0, vertical ? d.y : 0};
    MoveBy(step);
    const float dt = Time::unscaledDeltaTime();
    // With dt 0 the earlier velocity stays. A drag of 20 pixels at scale 2 in 0.02 s is 10 units,
    // so 500 units per second.
    if (dt > 0) _velocity = step / dt;
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    // A wheel turned away from the user shows what lies above (or, on a row, to the left); one
    // tilted to the right shows what lies to the right.
    const Vec2 d = e.scrollDelta * scrollSensitivity;
    // When only horizontal scrolling is on, a plain wheel turn (d.x of 0) moves the row instead.
    if (vertical) MoveBy({horizontal ? -d.x : 0, -d.y});
    else if (horizontal) MoveBy({d.x != 0 ? -d.x : d.y, 0});
}

void ScrollRect::Update() {
    if (_dragging || !inertia || (_velocity.x == 0 && _velocity.y == 0) || !content) return;
    const float dt = Time::unscaledDeltaTime();
    // Raising the rate to dt makes the slowdown independent of frame rate: a rate of 0.25 halves
    // the velocity every half second.
    _velocity = _velocity * std::pow(decelerationRate, dt);
    // The decay alone would never quite reach zero, so movement ends below 1 unit per second on
    // both axes.
    if (std::fabs(_velocity.x) < 1 && std::fabs(_velocity.y) < 1) {
        _velocity = {};
        return;
    }
    MoveBy(_velocity * dt);
}

}  // namespace eng
