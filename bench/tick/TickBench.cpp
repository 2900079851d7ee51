// Cost of one frame with a busy scene: 2,000 updating components and 200 pending timers.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/TimerUtil.h"

namespace {

constexpr int kComponents = 2000;
constexpr int kTimers = 200;
// Untimed frames, so first-run costs don't enter the mean.
constexpr int kWarmUp = 200;
constexpr int kTicks = 2000;
constexpr float kDt = 1.0f / 60;

struct Spinner : eng::Component {
    float angle = 0;
    void Update() override { angle += 1; }
};

void Populate() {
    // Objects in groups under a few parents, as screens hold their widgets.
    eng::GameObject* group = nullptr;
    for (int i = 0; i < kComponents; ++i) {
        // True at i = 0, so group is set before its first use. Items 0 to 99 go under Group0, and
        // the last of the twenty groups is Group19.
        if (i % 100 == 0) group = eng::GameObject::Create("Group" + std::to_string(i / 100));
        eng::GameObject::Create("Item" + std::to_string(i), group)->AddComponent<Spinner>();
    }
    // The whole run is 2200 ticks, about 37 s of game time, far short of the million and more
    // passed here, so the timers stay pending and their upkeep is what gets measured.
    for (int i = 0; i < kTimers; ++i)
        TimerUtil::Instance().AddTimeEvent(std::make_shared<TimeEvent>(
            1e6f + static_cast<float>(i), [] {}, 1, 1.0f));
}

}  // namespace

int main() {
    eng::Engine engine;
    // Rendering is off, so the result covers updates and timers but no drawing.
    engine.SetRenderEnabled(false);
    Populate();
    for (int i = 0; i < kWarmUp; ++i) engine.Tick(kDt);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicks; ++i) engine.Tick(kDt);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("tick_2000_components_us: %.2f\n", elapsed.count() / kTicks);
    return 0;
}
