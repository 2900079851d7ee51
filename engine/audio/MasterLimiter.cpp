#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr double kHoldSeconds = 0.010;     // longer than half a kick's cycle: no ripple on low notes
constexpr double kReleaseSeconds = 0.100;  // time constant back to unity

}  // namespace

MasterLimiter::MasterLimiter(int rate)
    : _holdFrames(std::max(1, static_cast<int>(rate * kHoldSeconds))),
      _release(static_cast<float>(1.0 - std::exp(-1.0 / (rate * kReleaseSeconds)))) {}

// Over the knee the level bends smoothly towards the ceiling and never reaches it.
float MasterLimiter::TargetGain(float peak) const {
    if (peak <= kKnee) return 1.0f;
    const float room = kCeiling - kKnee;
    return (kKnee + room * std::tanh((peak - kKnee) / room)) / peak;
}

void MasterLimiter::Process(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        const float target = TargetGain(std::max(std::fabs(frame[0]), std::fabs(frame[1])));
        if (target <= _gain) {
            _gain = target;
            _holdLeft = _holdFrames;
        } else if (_holdLeft > 0) {
            --_holdLeft;
        } else if (_gain < 1.0f) {
            _gain += (1.0f - _gain) * _release;
            if (_gain > 0.99999f) _gain = 1.0f;
        }
        if (_gain < 1.0f) {
            frame[0] *= _gain;
            frame[1] *= _gain;
        }
    }
}

}  // namespace eng
