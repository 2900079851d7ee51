#pragma once
#include "engine/core/GameObject.h"

namespace eng {

// Applies layout groups and size fitters: sizes bottom-up, then each group places its children.
class LayoutRebuilder {
public:
    static void Rebuild(GameObject* root);
    // Every active canvas of the running scene.
    static void RebuildAll();
};

}  // namespace eng
