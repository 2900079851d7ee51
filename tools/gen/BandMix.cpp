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

// The band loops on stage: the loop's last seconds settle the limiter, which remembers no more
// than its hold and release, and the pass after them is what is heard, its delay taken off.
std::vector<float> BandMix::Limited(const std::vector<const std::vector<float>*>& clips) {
    const std::vector<float> sum = Sum(clips);
    eng::MasterLimiter limiter(LoopSynth::kRate);
    const auto lag = 2 * static_cast<size_t>(limiter.latency());
    const size_t settle = std::min(sum.size(), 2 * static_cast<size_t>(2 * LoopSynth::kRate));
    std::vector<float> looped(settle + sum.size() + lag);
    for (size_t i = 0; i < looped.size(); ++i) looped[i] = sum[(sum.size() - settle + i) % sum.size()];
    limiter.Process(looped.data(), static_cast<int>(looped.size() / 2));
    return {looped.begin() + static_cast<long>(settle + lag), looped.end()};
}

double BandMix::TrimToTarget(const std::vector<const std::vector<float>*>& clips) {
    const double loudness = Loudness::Integrated(Sum(clips), LoopSynth::kRate);
    return loudness > Loudness::kSilence ? std::pow(10.0, (kTarget - loudness) / 20) : 1.0;
}

}  // namespace gen
