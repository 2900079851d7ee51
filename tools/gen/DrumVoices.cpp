#include "tools/gen/DrumVoices.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/Svf.h"
#include "tools/gen/VoiceShaping.h"

namespace gen {
namespace {

constexpr double kRate = 48000;

size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

}  // namespace

std::vector<float> DrumVoices::Render(Kind kind, double velocity, Rng& rng) {
    std::vector<float> out;
    switch (kind) {
        case Kind::Kick: out = Kick(velocity); break;
        case Kind::Snare: out = Snare(velocity, rng); break;
        case Kind::ClosedHat: out = Hat(velocity, false, rng); break;
        case Kind::OpenHat: out = Hat(velocity, true, rng); break;
        case Kind::Clap: out = Clap(velocity, rng); break;
        case Kind::Shaker: out = Shaker(velocity, rng); break;
        case Kind::Rim: out = Rim(velocity); break;
    }
    VoiceShaping::Fade(out, 0.0005, 0.004);
    return out;
}

std::vector<float> DrumVoices::Kick(double velocity) {
    std::vector<float> out(Frames(0.45));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double hz = 48 + 110 * std::exp(-t * 28);
        phase += 2 * M_PI * hz / kRate;
        const double body = std::sin(phase) * std::exp(-t * 7.5);
        const double click = std::exp(-t * 300) * 0.3;
        out[i] = static_cast<float>(velocity * std::tanh(1.6 * (body + click)));
    }
    return out;
}

std::vector<float> DrumVoices::Snare(double velocity, Rng& rng) {
    std::vector<float> out(Frames(0.3));
    Svf band(1900, 0.8, kRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        phase += 2 * M_PI * (185 + 40 * std::exp(-t * 40)) / kRate;
        const double tone = std::sin(phase) * std::exp(-t * 22) * 0.55;
        const double noise = band.Step(static_cast<float>(rng.Range(-1, 1))).band * std::exp(-t * 16) * 1.6;
        out[i] = static_cast<float>(velocity * (tone + noise));
    }
    return out;
}

std::vector<float> DrumVoices::Hat(double velocity, bool open, Rng& rng) {
    std::vector<float> out(Frames(open ? 0.32 : 0.07));
    Svf high(7500, 0.7, kRate);
    const double decay = open ? 11 : 60;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        out[i] = static_cast<float>(velocity * 0.7 * high.Step(static_cast<float>(rng.Range(-1, 1))).high * std::exp(-t * decay));
    }
    return out;
}

std::vector<float> DrumVoices::Clap(double velocity, Rng& rng) {
    std::vector<float> out(Frames(0.28));
    Svf band(1300, 1.2, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // Three quick bursts before the tail: the spread of many hands.
        const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
        const double env = t < 0.033 ? burst : std::exp(-(t - 0.033) * 14);
        out[i] = static_cast<float>(velocity * 1.5 * band.Step(static_cast<float>(rng.Range(-1, 1))).band * env);
    }
    return out;
}

std::vector<float> DrumVoices::Shaker(double velocity, Rng& rng) {
    std::vector<float> out(Frames(0.09));
    Svf band(5200, 1.0, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double env = std::min(1.0, t / 0.015) * std::exp(-t * 45);
        out[i] = static_cast<float>(velocity * 0.8 * band.Step(static_cast<float>(rng.Range(-1, 1))).band * env);
    }
    return out;
}

std::vector<float> DrumVoices::Rim(double velocity) {
    std::vector<float> out(Frames(0.06));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        out[i] = static_cast<float>(velocity * 0.6 * (std::sin(2 * M_PI * 1700 * t) + 0.5 * std::sin(2 * M_PI * 820 * t)) *
                                    std::exp(-t * 80));
    }
    return out;
}

}  // namespace gen
