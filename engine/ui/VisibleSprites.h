#pragma once

namespace eng {

// The sprites that images on screen ask for and do not have yet: what a picture of the screen
// taken now would leave out while their atlases load. Walks the canvases as they are drawn.
class VisibleSprites {
public:
    // How long a screenshot waits for them, in seconds of unscaled time: a sprite that never
    // arrives (a missing name, a failed atlas) must not hold it up for ever.
    static constexpr double WaitSeconds = 3;

    // Asks every drawn image for its sprite, which starts the loads of the ones not asked for
    // before, and counts those still missing.
    static int Missing();
};

}  // namespace eng
