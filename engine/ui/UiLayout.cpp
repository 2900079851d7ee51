/*
 * Finds where UI objects lie by walking their parents. CanvasRect resolves rectangles from the
 * canvas down, ScreenRect multiplies the result by the canvas's scale factor, and DrawnContains
 * tests a point against that after undoing scale and rotation.
 */
#include "engine/ui/UiLayout.h"

#include <numbers>
#include <vector>

#include "engine/ui/Canvas.h"

namespace eng {

// The search starts at the object itself, so a canvas finds itself.
Canvas* UiLayout::CanvasOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect UiLayout::CanvasRect(const GameObject* object) {
    if (!object) return {};
    // The recursion ends at the nearest canvas. With none above, the root is computed against an
    // empty rectangle.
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

// The point is taken back through each scale and turn, outermost first (the renderer applies them
// innermost last), and then tested against the plain layout rectangle.
bool UiLayout::DrawnContains(const GameObject* object, Vec2 p) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = object; o; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform& rt = (*it)->rectTransform();
        if (rt.localScale == Vec2{1, 1} && rt.localRotation == 0) continue;
        // At zero scale the object covers no area, and the division below would fail.
        if (rt.localScale.x == 0 || rt.localScale.y == 0) return false;
        const Rect r = ScreenRect(*it);
        const Vec2 pivot = r.min() + r.size() * rt.pivot;
        // The angle is negated to undo the turn: with a rotation of 90 and a scale of 2, a point
        // 10 above the pivot goes back to 10 right of it, then to 5.
        const float turn = -rt.localRotation * std::numbers::pi_v<float> / 180.0f;
        const Vec2 d = p - pivot;
        const Vec2 back{d.x * std::cos(turn) - d.y * std::sin(turn), d.x * std::sin(turn) + d.y * std::cos(turn)};
        p = pivot + Vec2{back.x / rt.localScale.x, back.y / rt.localScale.y};
    }
    return ScreenRect(object).Contains(p);
}

}  // namespace eng
