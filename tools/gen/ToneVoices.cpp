#include "tools/gen/ToneVoices.h"

#include <array>
#include <algorithm>
#include <cmath>

#include "tools/gen/Svf.h"
#include "tools/gen/VoiceShaping.h"

namespace gen {
namespace {

constexpr double kRate = 48000;

std::vector<float> Buffer(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate) + 1); }

struct Osc {
    double phase = 0;
    double Next(double hz) {
        const double step = hz / kRate;
        phase += step;
        if (phase >= 1) phase -= 1;
        return phase;
    }
};

std::array<double, 3> Formants(char vowel) {
    switch (vowel) {
        case 'e': return {530, 1840, 2480};
        case 'i': return {300, 2200, 2900};
        case 'o': return {460, 850, 2500};
        case 'u': return {330, 700, 2400};
        default: return {760, 1200, 2600};
    }
}

}  // namespace

std::vector<float> ToneVoices::Render(Kind kind, const Note& note, Rng& rng) {
    std::vector<float> out;
    switch (kind) {
        case Kind::Bass: out = Bass(note); break;
        case Kind::Keys: out = Keys(note, rng); break;
        case Kind::Pad: out = Pad(note, rng); break;
        case Kind::Pluck: out = Pluck(note, rng); break;
        case Kind::Lead: out = Lead(note); break;
        case Kind::Voice: out = Voice(note, rng); break;
        case Kind::Bell: out = Bell(note); break;
        case Kind::Riser: out = Riser(note, rng); break;
        case Kind::Zap: out = Zap(note); break;
    }
    VoiceShaping::Fade(out, 0.002, 0.01);
    return out;
}

std::vector<float> ToneVoices::Bass(const Note& n) {
    auto out = Buffer(n.seconds + 0.12);
    Svf filter(400, 1.4, kRate);
    Osc saw, sub;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        filter.Set(180 + 1400 * std::exp(-t * 14) * n.velocity, 1.4, kRate);
        const double s = VoiceShaping::Saw(saw.Next(n.hz), n.hz / kRate);
        const double low = std::sin(2 * M_PI * sub.Next(n.hz));
        const double env = VoiceShaping::Envelope(t, 0.004, n.seconds, 0.08);
        out[i] = static_cast<float>(n.velocity * env * (0.55 * filter.Step(static_cast<float>(s)).low + 0.6 * low));
    }
    return out;
}

std::vector<float> ToneVoices::Keys(const Note& n, Rng& rng) {
    auto out = Buffer(n.seconds + 0.3);
    Svf filter(2000, 0.9, kRate);
    Osc a, b;
    a.phase = rng.Uniform();
    b.phase = rng.Uniform();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        filter.Set(900 + 2600 * std::exp(-t * 6), 0.9, kRate);
        const double s = VoiceShaping::Saw(a.Next(n.hz * 1.003), n.hz / kRate) + VoiceShaping::Saw(b.Next(n.hz * 0.997), n.hz / kRate);
        const double env = VoiceShaping::Envelope(t, 0.006, n.seconds, 0.25) * (0.7 + 0.3 * std::exp(-t * 5));
        out[i] = static_cast<float>(n.velocity * env * 0.45 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Pad(const Note& n, Rng& rng) {
    auto out = Buffer(n.seconds + 0.6);
    Svf filter(1200, 0.7, kRate);
    std::array<Osc, 3> osc;
    for (Osc& o : osc) o.phase = rng.Uniform();
    const std::array<double, 3> detune = {0.994, 1.0, 1.006};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        double s = 0;
        for (size_t k = 0; k < osc.size(); ++k) s += VoiceShaping::Saw(osc[k].Next(n.hz * detune[k]), n.hz / kRate);
        filter.Set(700 + 500 * std::sin(2 * M_PI * 0.4 * t), 0.7, kRate);
        const double env = VoiceShaping::Envelope(t, std::min(0.35, n.seconds * 0.4), n.seconds, 0.5);
        out[i] = static_cast<float>(n.velocity * env * 0.3 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Pluck(const Note& n, Rng& rng) {
    // A plucked string: a burst of noise circulating in a damped delay line.
    auto out = Buffer(n.seconds + 0.4);
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / n.hz));
    std::vector<double> line(period);
    for (double& v : line) v = rng.Range(-1, 1);
    const size_t held = static_cast<size_t>(n.seconds * kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t k = i % period;
        const double damping = i < held ? 0.996 : 0.96;
        const double next = damping * 0.5 * (line[k] + line[(k + 1) % period]);
        out[i] = static_cast<float>(n.velocity * 0.7 * line[k]);
        line[k] = next;
    }
    return out;
}

std::vector<float> ToneVoices::Lead(const Note& n) {
    auto out = Buffer(n.seconds + 0.15);
    Svf filter(3000, 1.0, kRate);
    Osc osc;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double vibrato = 1 + 0.006 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t / 0.3);
        const double hz = n.hz * vibrato;
        const double s = VoiceShaping::Pulse(osc.Next(hz), hz / kRate, 0.35);
        filter.Set(1500 + 2500 * std::exp(-t * 8), 1.0, kRate);
        const double env = VoiceShaping::Envelope(t, 0.01, n.seconds, 0.1);
        out[i] = static_cast<float>(n.velocity * env * 0.4 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Voice(const Note& n, Rng& rng) {
    // A sung vowel: a buzzing source shaped by three formant resonances.
    auto out = Buffer(n.seconds + 0.25);
    const auto f = Formants(n.vowel);
    Svf f1(f[0], 6, kRate), f2(f[1], 8, kRate), f3(f[2], 10, kRate);
    Osc osc;
    osc.phase = rng.Uniform();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double vibrato = 1 + 0.012 * std::sin(2 * M_PI * 5.0 * t) * std::min(1.0, t / 0.4);
        const double hz = n.hz * vibrato;
        const float src = static_cast<float>(VoiceShaping::Saw(osc.Next(hz), hz / kRate) + 0.05 * rng.Range(-1, 1));
        const double s = f1.Step(src).band + 0.6 * f2.Step(src).band + 0.3 * f3.Step(src).band;
        const double env = VoiceShaping::Envelope(t, 0.08, n.seconds, 0.2);
        out[i] = static_cast<float>(n.velocity * env * 0.5 * s);
    }
    return out;
}

std::vector<float> ToneVoices::Bell(const Note& n) {
    auto out = Buffer(n.seconds + 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double index = 2.5 * std::exp(-t * 3);
        const double mod = index * std::sin(2 * M_PI * n.hz * 3.5 * t);
        const double env = std::exp(-t * 2.8);
        out[i] = static_cast<float>(n.velocity * 0.5 * env * std::sin(2 * M_PI * n.hz * t + mod));
    }
    return out;
}

std::vector<float> ToneVoices::Riser(const Note& n, Rng& rng) {
    auto out = Buffer(n.seconds + 0.05);
    Svf filter(300, 3, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double x = std::min(1.0, t / n.seconds);
        filter.Set(300 * std::pow(30.0, x), 3, kRate);
        // Swells to the note's end, then lets go in a few milliseconds: no step at the cut.
        const double env = t <= n.seconds ? x * x : std::exp(-(t - n.seconds) / 0.008);
        out[i] = static_cast<float>(n.velocity * 0.8 * env * filter.Step(static_cast<float>(rng.Range(-1, 1))).band);
    }
    return out;
}

std::vector<float> ToneVoices::Zap(const Note& n) {
    auto out = Buffer(n.seconds + 0.05);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        phase += 2 * M_PI * n.hz * (0.25 + 3 * std::exp(-t * 18)) / kRate;
        out[i] = static_cast<float>(n.velocity * 0.5 * std::sin(phase) * std::exp(-t * 6));
    }
    return out;
}

}  // namespace gen
