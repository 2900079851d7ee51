#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// Turns pointer input into pointer-down, up, click, begin-drag, drag and end-drag on the
// front-most object that handles each. Mouse input is pointer 0; window events, touches and
// scripted input all come in through PointerDown/Move/Up, the press naming what it came from
// (its moves and release are of the same kind).
class EventSystem {
public:
    static void PointerDown(int pointerId, Vec2 screen, PointerKind kind = PointerKind::Touch);
    static void PointerMove(int pointerId, Vec2 screen);
    static void PointerUp(int pointerId, Vec2 screen);
    // A mouse wheel turn over the point, to the front-most scroll handler.
    static void Scroll(Vec2 screen, Vec2 delta);
    // Ends every pointer without clicks (focus lost, scene change).
    static void Reset();

    // Pointers currently pressed, in the order they went down.
    static int touchCount();
    static Vec2 touchPosition(int index);

    // Runs on every press of the primary pointer (the first one down), as it happens and before
    // any handler of the press, so a press and release within one frame is still seen.
    static int AddPressListener(std::function<void(const PointerEventData&)> listener);
    static void RemovePressListener(int id);

    // With multi-touch off only the first pointer down takes part.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // Screen pixels a press must move before it becomes a drag.
    static float dragThreshold;

    // Every raycast target under the point, front to back, honouring masks and canvas groups.
    static std::vector<GameObject*> RaycastAll(Vec2 screen);

    // The object at or above start with a component of interface H; nullptr if none.
    template <class H>
    static GameObject* HandlerOf(GameObject* start) {
        for (GameObject* o = start; o; o = o->parent())
            for (auto& c : o->components())
                if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
        return nullptr;
    }

private:
    static bool Accepts(int pointerId);
    static void NotifyPress(const PointerEventData& press);
};

}  // namespace eng
