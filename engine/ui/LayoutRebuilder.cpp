/*
 * Walks each root canvas's tree depth-first, so children are finished before their parent is
 * fitted and arranged.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

void LayoutRebuilder::Rebuild(GameObject* root) {
    if (!root || !root->activeSelf()) return;
    for (auto& child : root->children()) Rebuild(child.get());
    // The fitter goes first because the group aligns its children within its own size.
    if (auto* fitter = root->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Fit();
    if (auto* group = root->GetComponent<LayoutGroup>(); group && group->enabled()) group->ArrangeChildren();
}

void LayoutRebuilder::RebuildAll() {
    for (auto& root : Engine::Current().scene().roots())
        if (root->GetComponent<Canvas>()) Rebuild(root.get());
}

}  // namespace eng
