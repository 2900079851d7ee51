#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A level from 0 (left edge) to 1 (right edge) that the player sets by pressing or dragging
// along it: the value follows the pointer, fillRect spans from the left edge to the value and
// handleRect sits on it (both optional).
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    ObjectRef fillRect;
    ObjectRef handleRect;
    bool interactable = true;
    Listeners<float> onValueChanged;

    float value() const { return _value; }
    // Clamped to 0..1; onValueChanged is raised when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    void Awake() override { Place(); }
    void OnPointerDown(PointerEventData& e) override { FollowPointer(e.position); }
    void OnDrag(PointerEventData& e) override { FollowPointer(e.position); }

private:
    void FollowPointer(Vec2 screen);
    void Place();
    float _value = 0;
};

}  // namespace eng
