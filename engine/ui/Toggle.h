#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class ToggleGroup;

// An on/off switch; in a group, at most one is on (exactly one unless the group allows none).
class Toggle : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<ToggleGroup> group;
    Listeners<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    // Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;

    void OnEnable() override;

    bool isOnField = false;  // the template's initial state

private:
    void Set(bool on, bool notify);
    bool _isOn = false;
    bool _initialised = false;
};

}  // namespace eng
