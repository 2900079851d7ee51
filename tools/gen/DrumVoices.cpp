/*
 * Synthesises percussion hits sample by sample from sines, squares and filtered noise, shaped by
 * envelopes in seconds. Render picks the voice, then gives its buffer one closing fade. Filters
 * and phases are local to each call, so what carries over from hit to hit is the caller's Rng:
 * changing the order or length of the noise voices changes the noise of later hits.
 */
#include "tools/gen/DrumVoices.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/gen/Svf.h"
#include "tools/gen/VoiceShaping.h"

namespace gen {
namespace {

constexpr double kDrumRate = 48000;

// The fraction is dropped: 0.5 s gives 24000 frames.
size_t Frames(double seconds) { return static_cast<size_t>(seconds * kDrumRate); }

}  // namespace

std::vector<float> DrumVoices::Render(Kind kind, double velocity, const DrumKit& kit, Rng& rng) {
    std::vector<float> out;
    switch (kind) {
        case Kind::Kick: out = Kick(velocity, kit, 1.0, rng); break;
        case Kind::DrumKick: out = Kick(velocity, kit, 1.35, rng); break;
        case Kind::Snare: out = Snare(velocity, kit, rng); break;
        case Kind::ClosedHat: out = Hat(velocity, false, kit, rng); break;
        case Kind::OpenHat: out = Hat(velocity, true, kit, rng); break;
        case Kind::Clap: out = Clap(velocity, kit, rng); break;
        case Kind::Shaker: out = Shaker(velocity, kit, rng); break;
        case Kind::Tap: out = Tap(velocity, kit); break;
    }
    // The voices stop while their envelopes are still above zero: the default kick's body is at
    // exp(-0.45 * 7.5), about 0.034, on its last sample. Without a fade that step would click.
    VoiceShaping::Fade(out, 0.0005, 0.004);
    return out;
}

// tune > 1 raises the drop and shortens the body.
std::vector<float> DrumVoices::Kick(double velocity, const DrumKit& kit, double tune, Rng& rng) {
    std::vector<float> out(Frames(0.45));
    Svf beater(kit.clickHz, 0.9, kDrumRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // The drop starts well above 300 Hz: the attack small speakers play.
        const double hz = tune * (kit.kickLow + (kit.kickHigh * 3 - kit.kickLow) * std::exp(-t * kit.kickDrop * 6) +
                                  kit.kickHigh * std::exp(-t * kit.kickDrop));
        // Phase is summed per sample because the pitch keeps moving; sin(2 * pi * hz * t) would
        // sweep at the wrong rate. The default kit starts at 48 + 432 + 160 = 640 Hz (864 Hz at
        // tune 1.35) and settles towards 48 Hz times tune.
        phase += 2 * M_PI * hz / kDrumRate;
        const double body = std::sin(phase) * std::exp(-t * kit.kickDecay * tune);
        const double click =
            kit.click * 2.5 * beater.Step(static_cast<float>(rng.Range(-1, 1))).band * std::exp(-t * 220);
        // Only the body is saturated, to about 0.92 at its peak; the click is added after so it
        // keeps its edge. Velocity scales the result, so a soft hit has the same timbre as a hard
        // one.
        out[i] = static_cast<float>(velocity * (std::tanh(1.6 * body) + click));
    }
    return out;
}

std::vector<float> DrumVoices::Snare(double velocity, const DrumKit& kit, Rng& rng) {
    std::vector<float> out(Frames(0.3));
    Svf band(kit.snareHz, 0.8, kDrumRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // With the default kit the tone slides from 225 Hz down towards 185 Hz. It decays faster
        // than the noise below (22 against 16), so the tail is mostly noise.
        phase += 2 * M_PI * (kit.snareTone + 40 * std::exp(-t * 40)) / kDrumRate;
        const double tone = std::sin(phase) * std::exp(-t * 22) * 0.55;
        const double noise = band.Step(static_cast<float>(rng.Range(-1, 1))).band * std::exp(-t * 16) * 1.6;
        out[i] = static_cast<float>(velocity * (tone + noise));
    }
    return out;
}

std::vector<float> DrumVoices::Hat(double velocity, bool open, const DrumKit& kit, Rng& rng) {
    std::vector<float> out(Frames(open ? 0.32 : 0.07));
    Svf high(kit.hatHz, kit.hatQ, kDrumRate);
    // An open hat decays 5.5 times slower, hence its longer buffer: with hatDecay 60 it ends near
    // 0.03 of its start, the closed one near 0.015.
    const double decay = open ? kit.hatDecay / 5.5 : kit.hatDecay;
    // Six squares at inharmonic ratios ring like a small cymbal.
    static constexpr std::array<double, 6> kMetal = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // Drawn even when a metal hat discards it, so switching metalHat leaves the random numbers
        // of later hits unchanged.
        double src = rng.Range(-1, 1);
        if (kit.metalHat) {
            src = 0;
            // Each square is high for the first half of its cycle. The fundamentals run from 540
            // Hz to about 1162 Hz, and the sum stays within plus or minus 1.8.
            for (double r : kMetal) src += std::fmod(t * 540 * r, 1.0) < 0.5 ? 0.3 : -0.3;
        }
        const Svf::Out f = high.Step(static_cast<float>(src));
        // A hatQ above 1 also switches the filter output from high-pass to band-pass.
        out[i] = static_cast<float>(velocity * 0.7 * (kit.hatQ > 1 ? f.band : f.high) * std::exp(-t * decay));
    }
    return out;
}

std::vector<float> DrumVoices::Clap(double velocity, const DrumKit& kit, Rng& rng) {
    std::vector<float> out(Frames(0.28));
    Svf band(kit.snareHz * 0.7, 1.2, kDrumRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // Three quick bursts before the tail: the spread of many hands.
        const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
        // Bursts of 4 ms start at 0, 11 and 22 ms; the tail starts at full level at 33 ms, in step
        // with them.
        const double env = t < 0.033 ? burst : std::exp(-(t - 0.033) * 14);
        out[i] = static_cast<float>(velocity * 1.5 * band.Step(static_cast<float>(rng.Range(-1, 1))).band * env);
    }
    return out;
}

std::vector<float> DrumVoices::Shaker(double velocity, const DrumKit& kit, Rng& rng) {
    std::vector<float> out(Frames(0.09));
    Svf band(kit.shakerHz, kit.shakerQ, kDrumRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // The 15 ms ramp makes a soft attack. The decay already runs during it, so the envelope
        // peaks at about 0.51, not 1.
        const double env = std::min(1.0, t / 0.015) * std::exp(-t * 45);
        out[i] = static_cast<float>(velocity * 0.8 * band.Step(static_cast<float>(rng.Range(-1, 1))).band * env);
    }
    return out;
}

std::vector<float> DrumVoices::Tap(double velocity, const DrumKit& kit) {
    std::vector<float> out(Frames(0.12));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kDrumRate;
        // The pitch is fixed, so phase can come straight from t. The second partial at 0.482 lies
        // just off the octave below: 1700 Hz gets one near 819 Hz.
        const double f = kit.tapHz;
        out[i] = static_cast<float>(velocity * 0.6 *
                                    (std::sin(2 * M_PI * f * t) + 0.5 * std::sin(2 * M_PI * f * 0.482 * t)) *
                                    std::exp(-t * kit.tapDecay));
    }
    return out;
}

}  // namespace gen
