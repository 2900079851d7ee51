#pragma once
#include <vector>

namespace gen {

// A mod's loops played together, as the stage plays them: each clip repeats from the same start.
class BandMix {
public:
    // Where the whole band of a mod sits: loud enough beside other music, with room for the limiter.
    static constexpr double kTarget = -13.2;

    // The clips (interleaved stereo) summed over the longest one, shorter ones repeating.
    static std::vector<float> Sum(const std::vector<const std::vector<float>*>& clips);
    // The same through the mixer's output stage, as heard once the band has looped.
    static std::vector<float> Limited(const std::vector<const std::vector<float>*>& clips);
    // The gain that puts the band's loudness on kTarget.
    static double TrimToTarget(const std::vector<const std::vector<float>*>& clips);
};

}  // namespace gen
