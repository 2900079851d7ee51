/*
 * Keeps a list of toggles without duplicates and, when one reports that it is on, switches off the
 * others that are on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng {

void ToggleGroup::Register(Toggle* toggle) {
    for (auto& t : _toggles)
        if (t.get() == toggle) return;
    _toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also drops references whose toggle is gone.
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Walks a copy, so a listener that registers or unregisters a toggle during SetIsOn cannot
    // upset the loop.
    for (auto& t : std::vector<Ref<Toggle>>(_toggles))
        if (Toggle* other = t.get(); other && other != toggle && other->isOn()) {
            // Allowed even when switching off is not: another one is on now.
            const bool keep = allowSwitchOff;
            allowSwitchOff = true;
            other->SetIsOn(false);
            allowSwitchOff = keep;
        }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto& t : _toggles)
        if (Toggle* toggle = t.get(); toggle && toggle->isOn()) on.push_back(toggle);
    return on;
}

}  // namespace eng
