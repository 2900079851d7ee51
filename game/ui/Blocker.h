#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

// Tells a panel that the player pressed somewhere else: on every press of the primary pointer
// that lands on nothing carrying a Blocker (this one, its children, or any other), callback runs.
// Listed blockers get a say too: a press inside any of them counts as inside.
class Blocker : public eng::Component {
public:
    eng::Ref<eng::Canvas> RaycastInCanvas;  // empty: the nearest canvas above
    std::vector<eng::Ref<Blocker>> blockers;
    std::function<void()> callback;

    void RegisterEvent(std::function<void()> action) { callback = std::move(action); }
    // True when the press was outside; the callback has then run.
    bool CheckGuiRaycastObjects();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Vec2 PointerPosition() const;
    bool CheckAt(eng::Vec2 point);

    int _pressListener = 0;
};
