#include "engine/ui/UiLayout.h"

#include "engine/ui/Canvas.h"

namespace eng {

Canvas* UiLayout::CanvasOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect UiLayout::CanvasRect(const GameObject* object) {
    if (!object) return {};
    if (auto* canvas = object->GetComponent<Canvas>()) return canvas->rect();
    const Rect parent = object->parent() ? CanvasRect(object->parent()) : Rect{};
    return object->rectTransform().ComputeRect(parent);
}

Rect UiLayout::ScreenRect(const GameObject* object) {
    const Canvas* canvas = CanvasOf(object);
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = CanvasRect(object);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace eng
