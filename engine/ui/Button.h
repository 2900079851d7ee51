#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A pressable area: a click raises onClick while the button and its canvas groups are interactable.
class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    Listeners<> onClick;

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace eng
