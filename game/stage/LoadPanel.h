#pragma once
#include "engine/core/Component.h"

// Watchdog of the stage's waiting overlay: an overlay up for longer than _timeTimer hides itself
// and tells the player the wait failed.
class LoadPanel : public eng::Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    float _timeTimer = 5;
    float _time = 0;
};
