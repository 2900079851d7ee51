/*
 * Stateless helpers: Saw and Pulse turn a phase into a sample, Envelope turns a time into a gain,
 * and Fade scales a buffer in place.
 */
#include "tools/gen/VoiceShaping.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

constexpr double kShapingRate = 48000;

// Smooths the jump within one step of the wrap and is 0 elsewhere. At t = 0 it gives -1, so Saw
// returns 0, midway between its extremes.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

void VoiceShaping::Fade(std::vector<float>& s, double attackSeconds, double releaseSeconds) {
    // The added 1 avoids a zero divisor for zero seconds; overlapping ramps multiply.
    const size_t a = std::min(s.size(), static_cast<size_t>(attackSeconds * kShapingRate) + 1);
    const size_t r = std::min(s.size(), static_cast<size_t>(releaseSeconds * kShapingRate) + 1);
    for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < r; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / r;
}

double VoiceShaping::Saw(double phase, double step) { return 2 * phase - 1 - Blep(phase, step); }

double VoiceShaping::Pulse(double phase, double step, double width) {
    double v = phase < width ? 1 : -1;
    v += Blep(phase, step);
    // Shifts the phase so the falling edge at width lands on 0.
    v -= Blep(std::fmod(phase + 1 - width, 1.0), step);
    return v - (2 * width - 1);  // centred: an uneven pulse would carry DC
}

double VoiceShaping::Envelope(double t, double attack, double noteLength, double release) {
    if (t < attack) return t / attack;
    if (t < noteLength) return 1;
    return std::exp(-(t - noteLength) / release * 4.6);  // -40 dB after one release time
}

}  // namespace gen
