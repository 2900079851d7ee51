#include "engine/ui/VisibleSprites.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace eng {
namespace {

// The renderer's walk: inactive subtrees, disabled images and faded-out ones are not drawn.
int MissingBelow(GameObject* object, float alpha) {
    if (!object->activeSelf()) return 0;
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha;
    int missing = 0;
    for (auto* image : object->GetComponents<ui::Image>()) {
        // Without an atlas a name is never looked up, so nothing is on its way.
        if (!image->enabled() || image->color.a * alpha <= 0 || image->spriteRef.atlas.empty()) continue;
        if (!image->spriteRef.name.empty() && !image->sprite()) ++missing;
    }
    for (auto& child : object->children()) missing += MissingBelow(child.get(), alpha);
    return missing;
}

}  // namespace

int VisibleSprites::Missing() {
    int missing = 0;
    for (auto& root : Engine::Current().scene().roots())
        if (auto* canvas = root->GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
            missing += MissingBelow(root.get(), 1);
    return missing;
}

}  // namespace eng
