#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Toggle;

// Keeps one of its toggles on: turning one on turns the others off.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void NotifyToggleOn(Toggle* toggle);
    std::vector<Toggle*> ActiveToggles() const;

    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);

private:
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace eng
