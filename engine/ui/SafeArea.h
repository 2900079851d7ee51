#pragma once
#include "engine/core/Component.h"

namespace eng {

// Fits its object to the device's safe area (the screen minus notches and system bars), by
// anchors, so children laid out inside it stay visible.
class SafeArea : public Component {
public:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
};

}  // namespace eng
