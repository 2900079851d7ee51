#pragma once
#include "engine/core/Component.h"

namespace eng {

// Fits its object to the device's safe area (the screen minus notches and system bars), by
// anchors, so children laid out inside it stay visible. A strip the host draws over the bottom of
// the screen (a banner) is left free too while it shows.
class SafeArea : public Component {
public:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

    // Screen pixels up from the bottom edge that the host covers with a view of its own; 0 when
    // it covers nothing. Every safe area follows on its next Fit.
    static void SetCoveredBottom(float pixels);
    static float coveredBottom();
};

}  // namespace eng
