#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {

// Fades and gates a whole subtree: alpha multiplies what is drawn below it, interactable gates
// buttons and toggles, blocksRaycasts lets presses through when false.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of every active group from object up to its canvas.
    static float AlphaOf(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);
};

}  // namespace eng
