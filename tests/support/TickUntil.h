#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"

namespace testsupport {

// Ticks the engine at 60 frames a second until done() holds, for at most maxFrames frames and
// ten seconds; afterTick, if given, runs after each frame. The first frames run back to back
// (tests count them); later ones leave a millisecond for loopback answers and worker threads.
inline bool TickUntil(eng::Engine& engine, const std::function<bool()>& done, int maxFrames,
                      const std::function<void()>& afterTick = nullptr) {
    constexpr int kBackToBack = 20;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
        if (std::chrono::steady_clock::now() > deadline) break;
        if (frame >= kBackToBack) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Tick(1.0f / 60);
        if (afterTick) afterTick();
    }
    return done();
}

}  // namespace testsupport
