/*
 * Switches a toggle and keeps its group in step. Clicks and both setters meet in Set, which stores
 * the new state before it tells the group and then the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void Toggle::OnEnable() {
    // The template's state counts only if nothing has called Set before the first enable; later
    // enables keep the current state.
    if (!_initialised) {
        _initialised = true;
        _isOn = isOnField;
    }
    if (auto* g = group.get()) {
        g->Register(this);
        if (_isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    _initialised = true;
    ToggleGroup* g = group.get();
    // The last toggle on in a group that needs one stays on.
    if (!on && _isOn && g && !g->allowSwitchOff && g->ActiveToggles().size() <= 1) return;
    if (_isOn == on) return;
    _isOn = on;
    if (on && g) {
        g->Register(this);
        // The others go off, and their listeners hear it, before this toggle's own listeners are
        // told.
        g->NotifyToggleOn(this);
    }
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable && CanvasGroup::InteractableAt(gameObject())) SetIsOn(!_isOn);
}

}  // namespace eng
