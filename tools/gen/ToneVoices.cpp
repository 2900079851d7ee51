#include "tools/gen/ToneVoices.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/gen/Svf.h"
#include "tools/gen/VoiceShaping.h"

namespace gen {
namespace {

constexpr double kToneRate = 48000;

std::vector<float> Buffer(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kToneRate) + 1); }

struct Osc {
    double phase = 0;
    double Next(double hz) {
        const double step = hz / kToneRate;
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
        case Kind::Chirp: out = Chirp(note); break;
        case Kind::Creak: out = Creak(note, rng); break;
    }
    VoiceShaping::Fade(out, 0.002, 0.01);
    return out;
}

std::vector<float> ToneVoices::Bass(const Note& n) {
    // The filter stays put through the note: a swept filter shifts the phase of the fundamental
    // and with it the pitch. The attack's brightness comes from a second, open filter instead.
    auto out = Buffer(n.seconds + 0.12);
    Svf dark(260, 1.2, kToneRate), bright(1600, 0.9, kToneRate);
    Osc saw;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double phase = saw.Next(n.hz);
        const auto s = static_cast<float>(VoiceShaping::Saw(phase, n.hz / kToneRate));
        const double edge = std::exp(-t * 14) * n.velocity;
        const double low = -std::sin(2 * M_PI * phase);  // in phase with the saw's fundamental
        const double env = VoiceShaping::Envelope(t, 0.004, n.seconds, 0.08);
        out[i] = static_cast<float>(n.velocity * env *
                                    (0.55 * dark.Step(s).low + 0.3 * edge * bright.Step(s).low + 0.6 * low));
    }
    return out;
}

std::vector<float> ToneVoices::Keys(const Note& n, Rng& rng) {
    auto out = Buffer(n.seconds + 0.3);
    Svf filter(2200, 0.8, kToneRate);
    Osc a, b;
    // The detuned pair starts in phase: started opposed, it cancels the note's fundamental for
    // the first few hundred milliseconds, and a short chord hit sounds off pitch.
    a.phase = b.phase = rng.Uniform();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double s = VoiceShaping::Saw(a.Next(n.hz * 1.0012), n.hz / kToneRate) +
                         VoiceShaping::Saw(b.Next(n.hz * 0.9988), n.hz / kToneRate);
        const double env = VoiceShaping::Envelope(t, 0.006, n.seconds, 0.25) * (0.7 + 0.3 * std::exp(-t * 5));
        out[i] = static_cast<float>(n.velocity * env * 0.45 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Pad(const Note& n, Rng& rng) {
    auto out = Buffer(n.seconds + 0.6);
    Svf filter(1100, 0.7, kToneRate);
    // Spread evenly about the note and started in phase, the three beat as one envelope over a
    // steady pitch; started apart, the chorus drifts a few cents either way over a held chord.
    std::array<Osc, 3> osc;
    osc[0].phase = osc[1].phase = osc[2].phase = rng.Uniform();
    const std::array<double, 3> detune = {0.9984, 1.0, 1.0016};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        double s = 0;
        for (size_t k = 0; k < osc.size(); ++k) s += VoiceShaping::Saw(osc[k].Next(n.hz * detune[k]), n.hz / kToneRate);
        // The movement is in the level, not the filter: a swept filter bends the pitch.
        const double env = VoiceShaping::Envelope(t, std::min(0.35, n.seconds * 0.4), n.seconds, 0.5) *
                           (0.85 + 0.15 * std::sin(2 * M_PI * 0.4 * t));
        out[i] = static_cast<float>(n.velocity * env * 0.3 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Pluck(const Note& n, Rng& rng) {
    // A plucked string: a burst of noise circulating in a damped delay line. The loop's delay is
    // the whole line, half a sample for the damping average and the fraction an all-pass adds, so
    // every note lands on its pitch rather than on a whole-sample period.
    auto out = Buffer(n.seconds + 0.4);
    const double period = kToneRate / n.hz;
    const size_t length = std::max<size_t>(2, static_cast<size_t>(period - 0.6));
    const double fraction = period - 0.5 - static_cast<double>(length);
    const double w = 2 * M_PI * n.hz / kToneRate;
    const double c = std::sin(w / 2 * (1 - fraction)) / std::sin(w / 2 * (1 + fraction));
    // A string drawn aside at a third of its length, with a little noise: soft upper partials.
    std::vector<double> line(length);
    double mean = 0;
    for (size_t i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(length);
        line[i] = (x < 0.3 ? x / 0.3 : (1 - x) / 0.7) + 0.1 * rng.Range(-1, 1);
        mean += line[i];
    }
    mean /= static_cast<double>(length);
    for (double& v : line) v -= mean;  // a burst with DC would leave a slow drift under the note
    const size_t held = static_cast<size_t>(n.seconds * kToneRate);
    double previous = 0, apIn = 0, apOut = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t k = i % length;
        const double x = line[k];
        const double average = 0.5 * (x + previous);
        previous = x;
        apOut = c * average + apIn - c * apOut;
        apIn = average;
        out[i] = static_cast<float>(n.velocity * 0.7 * x);
        line[k] = (i < held ? 0.996 : 0.96) * apOut;
    }
    return out;
}

std::vector<float> ToneVoices::Lead(const Note& n) {
    auto out = Buffer(n.seconds + 0.15);
    Svf filter(3000, 1.0, kToneRate);
    Osc osc;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        // The vibrato waits until the note has sounded: swelling in from the onset, its first
        // cycles lean flat, and a short note would be heard a few cents under its pitch.
        const double held = std::max(0.0, t - 0.2);
        const double vibrato = 1 + 0.006 * std::sin(2 * M_PI * 5.5 * held) * std::min(1.0, held / 0.3);
        const double hz = n.hz * vibrato;
        const double s = VoiceShaping::Pulse(osc.Next(hz), hz / kToneRate, 0.35);
        filter.Set(1500 + 2500 * std::exp(-t * 8), 1.0, kToneRate);
        const double env = VoiceShaping::Envelope(t, 0.01, n.seconds, 0.1);
        out[i] = static_cast<float>(n.velocity * env * 0.4 * filter.Step(static_cast<float>(s)).low);
    }
    return out;
}

std::vector<float> ToneVoices::Voice(const Note& n, Rng& rng) {
    // A sung vowel: a buzzing source shaped by three formant resonances.
    auto out = Buffer(n.seconds + 0.25);
    const auto f = Formants(n.vowel);
    Svf f1(f[0], 6, kToneRate), f2(f[1], 8, kToneRate), f3(f[2], 10, kToneRate), glottis(n.hz * 2, 0.7, kToneRate);
    Osc osc;
    osc.phase = rng.Uniform();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double vibrato = 1 + 0.006 * std::sin(2 * M_PI * 5.0 * t) * std::min(1.0, t / 0.4);
        const double hz = n.hz * vibrato;
        // A soft source: bright buzz puts the upper partials, many of them off the key, into the formants.
        const float buzz = glottis.Step(static_cast<float>(VoiceShaping::Saw(osc.Next(hz), hz / kToneRate))).low;
        const float src = static_cast<float>(4 * buzz + 0.02 * rng.Range(-1, 1));
        const double s = f1.Step(src).band + 0.6 * f2.Step(src).band + 0.3 * f3.Step(src).band;
        const double env = VoiceShaping::Envelope(t, 0.08, n.seconds, 0.2);
        out[i] = static_cast<float>(n.velocity * env * 0.5 * s);
    }
    return out;
}

std::vector<float> ToneVoices::Bell(const Note& n) {
    // Partials on octaves and fifths only, so a bell adds no note outside the key; the fifths are
    // left out where the key has none above the note. A slightly detuned octave shimmers.
    struct Partial {
        double ratio, level, decay;
        bool fifth;
    };
    static constexpr Partial kPartials[] = {
        {1, 1.0, 2.8, false}, {2, 0.45, 4.5, false}, {2.0 + 1.5 / 440, 0.2, 3.5, false},
        {3, 0.3, 6.0, true},  {4, 0.2, 8.0, false},  {6, 0.08, 12.0, true}};
    auto out = Buffer(n.seconds + 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        double s = 0;
        for (const Partial& p : kPartials) {
            if (p.fifth && !n.fifthInKey) continue;
            if (n.hz * p.ratio > kToneRate * 0.45) continue;
            s += p.level * std::exp(-t * p.decay) * std::sin(2 * M_PI * n.hz * p.ratio * t);
        }
        out[i] = static_cast<float>(n.velocity * 0.4 * std::min(1.0, t / 0.002) * s);
    }
    return out;
}

std::vector<float> ToneVoices::Riser(const Note& n, Rng& rng) {
    // A saw gliding up two octaves under noise whose band climbs with it, swelling to the end.
    auto out = Buffer(n.seconds + 0.05);
    Svf tone(400, 1.2, kToneRate), air(500, 2, kToneRate);
    Osc osc;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double x = std::min(1.0, t / n.seconds);
        const double hz = n.hz * std::pow(4.0, x);
        tone.Set(400 * std::pow(20.0, x), 1.2, kToneRate);
        air.Set(500 * std::pow(20.0, x), 2, kToneRate);
        const double saw = VoiceShaping::Saw(osc.Next(hz), hz / kToneRate);
        const double s =
            tone.Step(static_cast<float>(saw)).low + 0.8 * air.Step(static_cast<float>(rng.Range(-1, 1))).band;
        // Swells to the note's end, then lets go in a few milliseconds: no step at the cut.
        const double env = t <= n.seconds ? 0.1 + 0.9 * x * x : std::exp(-(t - n.seconds) / 0.008);
        out[i] = static_cast<float>(n.velocity * 0.6 * env * s);
    }
    return out;
}

std::vector<float> ToneVoices::Zap(const Note& n) {
    auto out = Buffer(n.seconds + 0.05);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        phase += 2 * M_PI * n.hz * (0.25 + 3 * std::exp(-t * 18)) / kToneRate;
        out[i] = static_cast<float>(n.velocity * 0.5 * std::sin(phase) * std::exp(-t * 6));
    }
    return out;
}

std::vector<float> ToneVoices::Chirp(const Note& n) {
    // A cricket: a trill of short high blips, each bending up a little.
    auto out = Buffer(n.seconds + 0.03);
    const double rate = 30, hz = n.hz * 4;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double inBlip = std::fmod(t, 1 / rate);
        const double env = t < n.seconds && inBlip < 0.018 ? std::sin(M_PI * inBlip / 0.018) : 0;
        out[i] = static_cast<float>(n.velocity * 0.5 * env * std::sin(2 * M_PI * hz * (t + 2 * inBlip * inBlip)));
    }
    return out;
}

std::vector<float> ToneVoices::Creak(const Note& n, Rng& rng) {
    // A door hinge: slow, uneven pulses through a narrow wooden resonance.
    auto out = Buffer(n.seconds + 0.05);
    Svf body(850, 5, kToneRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kToneRate;
        const double hz = 38 + 30 * std::sin(2 * M_PI * 1.3 * t) + 6 * rng.Range(-1, 1);
        phase += hz / kToneRate;
        const double click = phase >= 1 ? 1.0 : 0.0;
        if (phase >= 1) phase -= 1;
        const double env = VoiceShaping::Envelope(t, 0.02, n.seconds, 0.05);
        out[i] = static_cast<float>(n.velocity * 2.5 * env * body.Step(static_cast<float>(click)).band);
    }
    return out;
}

}  // namespace gen
