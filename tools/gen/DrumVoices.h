#pragma once
#include <vector>

#include "tools/gen/Rng.h"

namespace gen {

// One-shot drum sounds, mono at 48 kHz, each ending in silence.
class DrumVoices {
public:
    enum class Kind { Kick, Snare, ClosedHat, OpenHat, Clap, Shaker, Rim };
    static std::vector<float> Render(Kind kind, double velocity, Rng& rng);

private:
    static std::vector<float> Kick(double velocity);
    static std::vector<float> Snare(double velocity, Rng& rng);
    static std::vector<float> Hat(double velocity, bool open, Rng& rng);
    static std::vector<float> Clap(double velocity, Rng& rng);
    static std::vector<float> Shaker(double velocity, Rng& rng);
    static std::vector<float> Rim(double velocity);
};

}  // namespace gen
