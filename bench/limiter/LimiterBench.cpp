// Cost of the master limiter on the mix of 8 loud voices (often over its knee), as a share of
// real time on one core.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/audio/MasterLimiter.h"

namespace {

constexpr int kRate = 48000;
constexpr int kVoices = 8;
constexpr int kBlock = 1024;
constexpr int kSeconds = 120;

// Eight voices summed: noise with a kick-like pulse every half second, well over the ceiling.
std::vector<float> EightVoiceMix() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.08f, 0.08f);
    std::vector<float> mix(2 * static_cast<size_t>(kRate) * 4, 0.0f);
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        const double t = static_cast<double>(i % (kRate / 2)) / kRate;
        const float pulse = static_cast<float>(1.5 * std::sin(2 * M_PI * 60 * t) * std::exp(-t * 8));
        for (int v = 0; v < kVoices; ++v) {
            mix[2 * i] += value(random);
            mix[2 * i + 1] += value(random);
        }
        mix[2 * i] += pulse;
        mix[2 * i + 1] += pulse;
    }
    return mix;
}

}  // namespace

int main() {
    const std::vector<float> mix = EightVoiceMix();
    eng::MasterLimiter limiter(kRate);
    std::vector<float> block(2 * kBlock);
    const int64_t total = static_cast<int64_t>(kSeconds) * kRate;
    const size_t frames = mix.size() / 2;
    double sink = 0;
    std::chrono::duration<double> elapsed{0};
    for (int64_t rendered = 0; rendered < total; rendered += kBlock) {
        const size_t from = static_cast<size_t>(rendered) % (frames - kBlock);
        std::copy(mix.begin() + static_cast<long>(2 * from), mix.begin() + static_cast<long>(2 * (from + kBlock)),
                  block.begin());
        const auto start = std::chrono::steady_clock::now();
        limiter.Process(block.data(), kBlock);
        elapsed += std::chrono::steady_clock::now() - start;
        sink += block[0];
    }
    std::printf("limiter_cpu_pct: %.4f\n", 100.0 * elapsed.count() / kSeconds + 0.0 * sink);
    return 0;
}
