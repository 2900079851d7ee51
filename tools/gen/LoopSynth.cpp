/*
 * Turns a sound recipe into a leveled stereo clip that loops without a seam. Render takes note
 * events from Patterns, mixes their voices into a mono ring, then pans, adds echo, filters and
 * sets the loudness. Mixing, echo and filter all wrap at the clip's end, which is what keeps the
 * seam closed. Leveling comes last, so it measures what is finally heard.
 */
#include "tools/gen/LoopSynth.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/DrumVoices.h"
#include "tools/gen/Loudness.h"
#include "tools/gen/Patterns.h"
#include "tools/gen/Rng.h"
#include "tools/gen/ToneVoices.h"

namespace gen {
namespace {

using T = ToneVoices::Kind;

using I = Instrument;

// An fx name other than chirp or creak gives a zap, and an instrument without a case gives the
// lead voice.
T ToneKind(Instrument instrument, const DrumKit& kit) {
    switch (instrument) {
        case I::Bass: return T::Bass;
        case I::Chords: return T::Keys;
        case I::Pad: return T::Pad;
        case I::Arp: return T::Pluck;
        case I::Voice: return T::Voice;
        case I::Bell: return T::Bell;
        case I::Riser: return T::Riser;
        case I::Fx: return kit.fx == "chirp" ? T::Chirp : kit.fx == "creak" ? T::Creak : T::Zap;
        default: return T::Lead;
    }
}

bool HasEcho(Instrument i) { return i == I::Lead || i == I::Bell || i == I::Arp || i == I::Fx; }

// Adds a voice at any start, even a negative one: in a ring of 10, start -3 lands on 7 and start
// 12 on 2. A voice longer than the ring laps over itself. The ring must not be empty.
void AddWrapped(std::vector<float>& ring, long start, const std::vector<float>& voice) {
    const long n = static_cast<long>(ring.size());
    long at = ((start % n) + n) % n;
    for (float v : voice) {
        ring[at] += v;
        if (++at == n) at = 0;
    }
}

// With four steps to a beat, a note at beat 1.5 that lasts half a beat sets step 6 to 1 and step 7
// to 0.5.
std::vector<float> Activity(const std::vector<NoteEvent>& events, size_t steps) {
    std::vector<float> a(steps, 0.0f);
    for (const NoteEvent& e : events) {
        const long first = std::lround(e.beat * Patterns::kStepsPerBeat);
        // Even the shortest note holds one step, so it still shows.
        const long held = std::max(1L, std::lround(e.length * Patterns::kStepsPerBeat));
        for (long k = 0; k < held; ++k) {
            float& cell = a[static_cast<size_t>(first + k) % steps];
            // The maximum keeps a note's start at 1 when another note is held across it.
            cell = std::max(cell, k == 0 ? 1.0f : 0.5f);
        }
    }
    return a;
}

// Second-order high-pass at 20 Hz, run twice around the ring: the second pass starts from the
// state the loop's own end leaves, so the filtered clip still wraps without a seam.
void RemoveRumble(std::vector<float>& stereo, size_t frames) {
    // Standard biquad coefficients with a Q of 0.707, each divided by a0 so the loop below needs
    // no further scaling.
    const double w = 2 * M_PI * 20 / LoopSynth::kRate, alpha = std::sin(w) / (2 * M_SQRT1_2), cw = std::cos(w);
    const double a0 = 1 + alpha;
    const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    for (size_t c = 0; c < 2; ++c) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < frames; ++i) {
                float& v = stereo[2 * i + c];
                const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = v, y2 = y1, y1 = y;
                // The first pass just builds up state. Writing its output back would filter the
                // clip twice.
                if (pass == 1) v = static_cast<float>(y);
            }
    }
}

}  // namespace

// Targets in LUFS at full level; Render lowers them by the sound's own level.
double LoopSynth::RoleLoudness(Instrument i) {
    if (i == I::Kick || i == I::Drums) return -20;
    if (i == I::Bass || i == I::Lead || i == I::Voice || i == I::Arp) return -21;
    return -22.5;  // chords, pad, bell and the rest of the kit
}

size_t LoopSynth::LoopFrames(float loopTimeSeconds) {
    return static_cast<size_t>(std::llround(loopTimeSeconds * double(kRate)));
}

LoopAudio LoopSynth::Render(const SoundRecipe& sound, const Harmony& harmony, size_t loopFrames) {
    // A two-halves sound gets a clip of two loops, with its own notes in each half.
    const int loops = sound.halves ? 2 : 1;
    const auto events = Patterns::Make(sound, harmony, loops);
    // Kept fractional, and each start is rounded on its own, so rounding errors don't add up along
    // the loop.
    const double framesPerBeat = static_cast<double>(loopFrames) / harmony.beatsPerLoop();
    const double sixteenth = framesPerBeat / Patterns::kStepsPerBeat;
    // One generator serves all the voices in event order, so the order of events is part of the
    // sound.
    Rng rng(sound.seed);
    const DrumKit kit = DrumKit::Named(sound.kit.empty() ? DrumKit::DefaultName(0) : sound.kit);

    LoopAudio out;
    out.frames = loopFrames * loops;
    std::vector<float> dry(out.frames, 0.0f);
    for (const NoteEvent& e : events) {
        const long start = std::lround(e.beat * framesPerBeat);
        // A drum number of 0 or more is cast to DrumVoices::Kind, so the order of that enum
        // matters; a negative one marks a tone.
        if (e.drum >= 0) {
            AddWrapped(dry, start, DrumVoices::Render(static_cast<DrumVoices::Kind>(e.drum), e.velocity, kit, rng));
            continue;
        }
        ToneVoices::Note note;
        note.hz = Harmony::MidiToHz(e.midi);
        note.seconds = e.length * framesPerBeat / kRate;
        note.velocity = e.velocity;
        note.vowel = sound.vowel.empty() ? 'a' : sound.vowel[0];
        // True when the note a fifth up is in the scale: in C major it holds for C (60 to 67) but
        // not for B (71 to 78).
        note.fifthInKey = harmony.NearestScaleTone(e.midi + 7) == e.midi + 7;
        AddWrapped(dry, start, ToneVoices::Render(ToneKind(sound.instrument, kit), note, rng));
    }

    const double pan = std::clamp(sound.pan, -1.0, 1.0);
    // Equal-power pan, scaled so that the centre leaves both sides at gain 1; hard left gives 1.41
    // and 0.
    const float gl = static_cast<float>(std::cos((pan + 1) * M_PI / 4) * M_SQRT2);
    const float gr = static_cast<float>(std::sin((pan + 1) * M_PI / 4) * M_SQRT2);
    out.samples.assign(out.frames * 2, 0.0f);
    for (size_t i = 0; i < out.frames; ++i) {
        out.samples[2 * i] = dry[i] * gl;
        out.samples[2 * i + 1] = dry[i] * gr;
    }
    if (HasEcho(sound.instrument)) {
        // Dotted-eighth ping-pong, read around the ring like the notes.
        const size_t delay = static_cast<size_t>(std::lround(sixteenth * 3));
        // The taps have gains 0.35, 0.175 and 0.0875 and go right, left, right. They read the dry
        // mono signal, so pan doesn't move them.
        for (int tap = 1; tap <= 3; ++tap) {
            const float gain = 0.35f * std::pow(0.5f, static_cast<float>(tap - 1));
            const size_t channel = tap % 2 == 1 ? 1 : 0;
            for (size_t i = 0; i < out.frames; ++i)
                out.samples[2 * ((i + delay * tap) % out.frames) + channel] += dry[i] * gain;
        }
    }

    RemoveRumble(out.samples, out.frames);
    const double loudness = Loudness::Integrated(out.samples, kRate);
    // Silence is left alone; raising it to the target would need a huge gain and divide by a zero
    // peak.
    if (loudness > Loudness::kSilence) {
        // Level 0.5 lowers the target by about 6 dB, so a bass aims at -27. The lower clamp keeps
        // the logarithm finite.
        const double target = RoleLoudness(sound.instrument) + 20 * std::log10(std::clamp(sound.level, 0.01, 1.0));
        float peak = 0;
        for (float v : out.samples) peak = std::max(peak, std::fabs(v));
        // A spiky sound gives up some loudness rather than come near full scale on its own.
        const auto gain = std::min(static_cast<float>(std::pow(10.0, (target - loudness) / 20)), kMaxPeak / peak);
        for (float& v : out.samples) v *= gain;
    }
    out.activity = Activity(events, static_cast<size_t>(harmony.beatsPerLoop() * Patterns::kStepsPerBeat * loops));
    return out;
}

}  // namespace gen
