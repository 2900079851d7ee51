/*
 * Paces frames by sleeping to a deadline counted from the last wake-up, so work done within a
 * frame uses up part of its step.
 */
#include "app/vormel/WallClockPacer.h"

#include <algorithm>
#include <thread>

namespace {
// A stalled frame must not turn into one huge step.
constexpr float kLongestStep = 0.25f;
}  // namespace

float WallClockPacer::Wait(float step) {
    using Seconds = std::chrono::duration<float>;
    std::this_thread::sleep_until(_last +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(step)));
    const auto now = std::chrono::steady_clock::now();
    const float dt = Seconds(now - _last).count();
    // Keeps the real wake time, so a late frame is not made up by shorter ones.
    _last = now;
    return std::min(dt, kLongestStep);
}

void WallClockPacer::Restart() { _last = std::chrono::steady_clock::now(); }
