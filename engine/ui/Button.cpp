/*
 * Raises onClick only if the button's own flag and its canvas groups allow it at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace eng
