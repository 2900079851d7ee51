/*
 * Combines the enabled groups on an object and its ancestors, up to the root; with none, alpha is
 * 1 and both gates are open.
 */
#include "engine/ui/CanvasGroup.h"

namespace eng {

float CanvasGroup::AlphaOf(const GameObject* object) {
    float a = 1;
    // Alphas multiply: 0.5 on the object and 0.5 on its parent give 0.25.
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

}  // namespace eng
