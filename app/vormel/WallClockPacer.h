#pragma once
#include <chrono>

// Paces headless frames to the wall clock, so that game time is real time.
class WallClockPacer {
public:
    // Sleeps until `step` seconds have passed since the last frame; returns the seconds that did.
    float Wait(float step);
    // Forgets the last frame: the next Wait counts from now.
    void Restart();

private:
    std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
};
