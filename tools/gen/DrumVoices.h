#pragma once
#include <vector>

#include "tools/gen/DrumKit.h"
#include "tools/gen/Rng.h"

namespace gen {

// One-shot drum sounds, mono at 48 kHz, each ending in silence.
class DrumVoices {
public:
    // DrumKick: the kit's kick as part of a drum set, higher and tighter than its kick loop's.
    enum class Kind { Kick, DrumKick, Snare, ClosedHat, OpenHat, Clap, Shaker, Tap };
    static std::vector<float> Render(Kind kind, double velocity, const DrumKit& kit, Rng& rng);

private:
    static std::vector<float> Kick(double velocity, const DrumKit& kit, double tune, Rng& rng);
    static std::vector<float> Snare(double velocity, const DrumKit& kit, Rng& rng);
    static std::vector<float> Hat(double velocity, bool open, const DrumKit& kit, Rng& rng);
    static std::vector<float> Clap(double velocity, const DrumKit& kit, Rng& rng);
    static std::vector<float> Shaker(double velocity, const DrumKit& kit, Rng& rng);
    static std::vector<float> Tap(double velocity, const DrumKit& kit);
};

}  // namespace gen
