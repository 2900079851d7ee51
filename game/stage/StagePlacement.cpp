/*
 * Reparents a UI object by measuring its canvas rectangle first, then solving for the anchored
 * position that puts its pivot back on the same canvas point.
 */
#include "game/stage/StagePlacement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"

void StagePlacement::MoveKeepingPlace(eng::GameObject* object, eng::GameObject* newParent) {
    if (!object || !newParent) return;
    const eng::Rect was = eng::UiLayout::CanvasRect(object);
    const eng::Rect parent = eng::UiLayout::CanvasRect(newParent);
    object->SetParent(newParent);
    eng::RectTransform& rt = object->rectTransform();
    const eng::Vec2 pivot{was.x + was.width * rt.pivot.x, was.y + was.height * rt.pivot.y};
    const eng::Vec2 anchor = eng::Lerp(rt.anchorMin, rt.anchorMax, rt.pivot);
    // Pivot at 300, parent starting at 100 and 400 wide, anchor 0.5: x becomes 300 - 100 - 200 =
    // 0.
    rt.anchoredPosition = {pivot.x - parent.x - parent.width * anchor.x, pivot.y - parent.y - parent.height * anchor.y};
}
