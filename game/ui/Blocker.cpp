#include "game/ui/Blocker.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiLayout.h"

void Blocker::Awake() {
    if (!RaycastInCanvas) RaycastInCanvas = eng::UiLayout::CanvasOf(gameObject());
}

// Told of each press as it happens: a tap that goes down and up within one frame still counts,
// and a pointer already held when the panel appears is no new press.
void Blocker::OnEnable() {
    _pressListener =
        eng::EventSystem::AddPressListener([this](const eng::PointerEventData& press) { CheckAt(press.position); });
}

void Blocker::OnDisable() {
    eng::EventSystem::RemovePressListener(_pressListener);
    _pressListener = 0;
}

// Without a pointer down the point lies off the screen, so nothing is hit.
eng::Vec2 Blocker::PointerPosition() const {
    return eng::EventSystem::touchCount() > 0 ? eng::EventSystem::touchPosition(0) : eng::Vec2{-1, -1};
}

bool Blocker::CheckGuiRaycastObjects() { return CheckAt(PointerPosition()); }

bool Blocker::CheckAt(eng::Vec2 point) {
    const eng::Canvas* canvas = RaycastInCanvas.get();
    if (canvas) {
        for (eng::GameObject* hit : eng::EventSystem::RaycastAll(point))
            if (eng::UiLayout::CanvasOf(hit) == canvas && hit->GetComponentInParent<Blocker>()) return false;
    }
    for (const eng::Ref<Blocker>& other : blockers)
        if (other && other->gameObject()->activeInHierarchy() && !other->CheckAt(point)) return false;
    if (callback) callback();
    return true;
}
