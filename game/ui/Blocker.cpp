#include "game/ui/Blocker.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiLayout.h"

void Blocker::Awake() {
    if (!RaycastInCanvas) RaycastInCanvas = eng::UiLayout::CanvasOf(gameObject());
}

// A pointer already held when the panel appears is not a new press.
void Blocker::OnEnable() { _wasPressed = eng::EventSystem::touchCount() > 0; }

void Blocker::Update() {
    const bool pressed = eng::EventSystem::touchCount() > 0;
    if (pressed && !_wasPressed) CheckGuiRaycastObjects();
    _wasPressed = pressed;
}

// Without a pointer down the point lies off the screen, so nothing is hit.
eng::Vec2 Blocker::PointerPosition() const {
    return eng::EventSystem::touchCount() > 0 ? eng::EventSystem::touchPosition(0) : eng::Vec2{-1, -1};
}

bool Blocker::CheckGuiRaycastObjects() {
    const eng::Canvas* canvas = RaycastInCanvas.get();
    if (canvas) {
        for (eng::GameObject* hit : eng::EventSystem::RaycastAll(PointerPosition()))
            if (eng::UiLayout::CanvasOf(hit) == canvas && hit->GetComponentInParent<Blocker>()) return false;
    }
    for (const eng::Ref<Blocker>& other : blockers)
        if (other && other->gameObject()->activeInHierarchy() && !other->CheckGuiRaycastObjects()) return false;
    if (callback) callback();
    return true;
}
