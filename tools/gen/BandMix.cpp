#include "tools/gen/BandMix.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MasterLimiter.h"
#include "tools/gen/LoopSynth.h"
#include "tools/gen/Loudness.h"

namespace gen {

std::vector<float> BandMix::Sum(const std::vector<const std::vector<float>*>& clips) {
    size_t longest = 0;
    for (const auto* c : clips) longest = std::max(longest, c->size());
    std::vector<float> sum(longest, 0.0f);
    for (const auto* c : clips)
        if (!c->empty())
            for (size_t i = 0; i < longest; ++i) sum[i] += (*c)[i % c->size()];
    return sum;
}

std::vector<float> BandMix::Limited(const std::vector<const std::vector<float>*>& clips) {
    std::vector<float> sum = Sum(clips);
    eng::MasterLimiter limiter(LoopSynth::kRate);
    limiter.Process(sum.data(), static_cast<int>(sum.size() / 2));
    return sum;
}

double BandMix::TrimToTarget(const std::vector<const std::vector<float>*>& clips) {
    const double loudness = Loudness::Integrated(Sum(clips), LoopSynth::kRate);
    return loudness > Loudness::kSilence ? std::pow(10.0, (kTarget - loudness) / 20) : 1.0;
}

}  // namespace gen
