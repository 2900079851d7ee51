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

float ScrollRect::ScrollableWidth() const {
    GameObject* c = content.get();
    GameObject* v = viewport ? viewport.get() : gameObject();
    if (!c) return 0;
    return std::max(0.0f, UiLayout::CanvasRect(c).width - UiLayout::CanvasRect(v).width);
}

float ScrollRect::horizontalNormalizedPosition() const {
    GameObject* c = content.get();
    GameObject* v = viewport ? viewport.get() : gameObject();
    const float range = ScrollableWidth();
    if (!c || range <= 0) return 0;
    return std::clamp((UiLayout::CanvasRect(v).x - UiLayout::CanvasRect(c).x) / range, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    GameObject* c = content.get();
    GameObject* v = viewport ? viewport.get() : gameObject();
    if (!c) return;
    const float target = UiLayout::CanvasRect(v).x - std::clamp(value, 0.0f, 1.0f) * ScrollableWidth();
    MoveTo(c->rectTransform().anchoredPosition.x + target - UiLayout::CanvasRect(c).x);
}

void ScrollRect::MoveTo(float x) {
    GameObject* c = content.get();
    if (!c) return;
    RectTransform& rt = c->rectTransform();
    const float left = UiLayout::CanvasRect(c).x - rt.anchoredPosition.x;  // where x = 0 puts the left edge
    const float viewLeft = UiLayout::CanvasRect(viewport ? viewport.get() : gameObject()).x;
    const float maxX = viewLeft - left;                    // left edges aligned
    const float minX = maxX - ScrollableWidth();           // right edges aligned
    const float clamped = std::clamp(x, minX, maxX);
    if (clamped != x) _velocity = 0;
    if (clamped == rt.anchoredPosition.x) return;
    rt.anchoredPosition.x = clamped;
    SyncScrollbar();
    onValueChanged.Invoke(horizontalNormalizedPosition());
}

void ScrollRect::SyncScrollbar() {
    if (Scrollbar* bar = horizontalScrollbar.get()) bar->SetValueWithoutNotify(horizontalNormalizedPosition());
}

void ScrollRect::Start() {
    if (Scrollbar* bar = horizontalScrollbar.get()) {
        Ref<ScrollRect> self(this);
        bar->onValueChanged.AddListener([self](float v) {
            if (self) self->SetHorizontalNormalizedPosition(v);
        });
    }
    SyncScrollbar();
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    _dragging = true;
    _velocity = 0;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!horizontal || !content) return;
    const float dx = e.delta.x / Scale();
    MoveTo(content->rectTransform().anchoredPosition.x + dx);
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) _velocity = dx / dt;
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::Update() {
    if (_dragging || !inertia || _velocity == 0 || !content) return;
    const float dt = Time::unscaledDeltaTime();
    _velocity *= std::pow(decelerationRate, dt);
    if (std::fabs(_velocity) < 1) {
        _velocity = 0;
        return;
    }
    MoveTo(content->rectTransform().anchoredPosition.x + _velocity * dt);
}

}  // namespace eng
