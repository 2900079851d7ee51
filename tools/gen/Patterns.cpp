/*
 * Turns a sound recipe into a list of timed notes covering a whole clip of one or more loops, with
 * times in beats from the clip's start. Make picks a generator by instrument. The drum parts and
 * effects go through Steps, which reads a pattern string on a sixteenth grid, while the tonal
 * parts ask Harmony for the chord or scale tone at a given beat. Variety comes from an Rng seeded
 * by the recipe, so a sound keeps its part from run to run.
 */
#include "tools/gen/Patterns.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "tools/gen/DrumVoices.h"
#include "tools/gen/Rng.h"

namespace gen {
namespace {

using D = DrumVoices::Kind;

// Events hold the drum as a plain int, with -1 for a pitched note.
int Drum(D kind) { return static_cast<int>(kind); }

}  // namespace

std::vector<NoteEvent> Patterns::Make(const SoundRecipe& s, const Harmony& h, int loops) {
    // An 8-beat loop at four steps a beat, played twice, gives 64 steps.
    const int totalSteps = h.beatsPerLoop() * kStepsPerBeat * loops;
    std::vector<NoteEvent> out;
    switch (s.instrument) {
        case Instrument::Drums: return Drums(s, totalSteps);
        case Instrument::Kick:
            Steps(out, s.pattern.empty() ? "x.......x.x....." : s.pattern, Drum(D::Kick), totalSteps, 1);
            return out;
        case Instrument::Snare:
            Steps(out, s.pattern.empty() ? "....x..o....x..." : s.pattern, Drum(D::Clap), totalSteps, 1);
            return out;
        case Instrument::Hats:
            Steps(out, s.pattern.empty() ? "x.o.x.o.x.o.x.oo" : s.pattern, Drum(D::ClosedHat), totalSteps, 0.8);
            return out;
        case Instrument::Perc: {
            // One string drives two drums. The first pass plays x and o on the shaker and treats r
            // as a rest; the second plays only r, on the tap.
            const std::string steps = s.pattern.empty() ? "xooo.or.xooo.oro" : s.pattern;
            Steps(out, steps, Drum(D::Shaker), totalSteps, 0.8);
            Steps(out, steps, Drum(D::Tap), totalSteps, 0.7, 'r');
            return out;
        }
        case Instrument::Bass: return Bass(s, h, loops);
        case Instrument::Chords: return Chords(s, h, loops, false);
        case Instrument::Pad: return Chords(s, h, loops, true);
        case Instrument::Arp: return Arp(s, h, loops);
        // The last two arguments are the height above the key's root in semitones and the density.
        // Voice passes 0 to get held notes.
        case Instrument::Lead: return Melody(s, h, loops, 12, 0.65);
        case Instrument::Voice: return Melody(s, h, loops, 12, 0.0);
        case Instrument::Bell: return Melody(s, h, loops, 24, 0.3);
        case Instrument::Fx: return Fx(s, h, loops);
        case Instrument::Riser: return Riser(s, h, loops);
        case Instrument::Unset: break;
    }
    // Only Unset gets here, as the other cases return. ModRecipe::For replaces Unset, so this
    // catches recipes that did not go through it.
    throw std::invalid_argument("sound '" + s.name + "' has no instrument");
}

// "x" a full hit, "o" a soft one, anything else a rest; the string repeats to fill the clip.
// With a hit letter, only that letter sounds, at full strength.
void Patterns::Steps(std::vector<NoteEvent>& out, const std::string& steps, int drum, int totalSteps, double velocity,
                     char hit) {
    // An empty string would make the modulo below divide by zero.
    if (steps.empty()) return;
    for (int step = 0; step < totalSteps; ++step) {
        // The step counts through the whole clip, not through each loop. A 12-step pattern over
        // 32-step loops therefore enters the second loop at its position 8, while lengths that
        // divide the loop repeat exactly.
        char c = steps[step % steps.size()];
        if (hit) c = c == hit ? 'x' : '.';
        if (c != 'x' && c != 'o') continue;
        NoteEvent e;
        e.beat = static_cast<double>(step) / kStepsPerBeat;
        e.length = 0.25;
        e.velocity = velocity * (c == 'x' ? 1.0 : 0.45);
        e.drum = drum;
        out.push_back(e);
    }
}

std::vector<NoteEvent> Patterns::Drums(const SoundRecipe& s, int totalSteps) {
    static const std::vector<std::array<const char*, 3>> grooves = {
        {"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.xo"},
        {"x.......x.x.....", "....x..o....x.o.", "x.o.x.o.x.o.x.o."},
        {"x..x....x.x..x..", "....x.......x...", "xoxoxoxoxoxoxoxx"}};
    // The seed picks a whole groove, so its three rows fit together. A recipe pattern replaces
    // only the kick row; snare and hats still come from the groove.
    const auto& g = grooves[Rng(s.seed).Next() % grooves.size()];
    std::vector<NoteEvent> out;
    Steps(out, s.pattern.empty() ? g[0] : s.pattern, Drum(D::DrumKick), totalSteps, 1);
    Steps(out, g[1], Drum(D::Snare), totalSteps, 0.9);
    Steps(out, g[2], Drum(D::ClosedHat), totalSteps, 0.55);
    return out;
}

std::vector<NoteEvent> Patterns::Bass(const SoundRecipe& s, const Harmony& h, int loops) {
    // Rhythms over one chord, in sixteenths from the chord change: (step, length in steps, octave up).
    static const std::vector<std::vector<std::array<int, 3>>> rhythms = {
        {{0, 3, 0}, {3, 1, 0}, {6, 2, 1}, {10, 2, 0}, {14, 2, 0}},
        {{0, 6, 0}, {8, 2, 0}, {10, 2, 1}, {12, 4, 0}},
        {{0, 2, 0}, {2, 2, 1}, {4, 2, 0}, {6, 2, 1}, {8, 2, 0}, {10, 2, 1}, {12, 2, 0}, {14, 2, 1}}};
    const auto& rhythm = rhythms[Rng(s.seed).Next() % rhythms.size()];
    const double chordBeats = h.beatsPerChord();
    // The rhythms are written for 16 steps and cut to the chord's real length. Over a one-beat
    // chord of 4 steps, the second rhythm keeps only its first note, shortened from 6 steps to 4,
    // which the 0.9 factor turns into 0.9 beats.
    const int chordSteps = static_cast<int>(chordBeats * kStepsPerBeat);
    std::vector<NoteEvent> out;
    for (int c = 0; c < h.chordCount() * loops; ++c) {
        const double start = c * chordBeats;
        // The recipe's octave is added after the folding loop. Added before, a shift up would be
        // folded straight back: 45 + 12 = 57 is above 52 and returns to 45.
        int root = h.Degree(h.ChordDegreeAt(start)) - 12;
        while (root > 52) root -= 12;  // keep every key's bass between F2 and E3
        root += 12 * s.octave;
        for (const auto& [step, len, up] : rhythm) {
            if (step >= chordSteps) continue;
            NoteEvent e;
            e.beat = start + static_cast<double>(step) / kStepsPerBeat;
            e.length = static_cast<double>(std::min(len, chordSteps - step)) / kStepsPerBeat * 0.9;
            e.midi = root + 12 * up;
            e.velocity = step == 0 ? 1.0 : 0.8;
            out.push_back(e);
        }
    }
    return out;
}

std::vector<NoteEvent> Patterns::Chords(const SoundRecipe& s, const Harmony& h, int loops, bool sustained) {
    Rng rng(s.seed);
    const double chordBeats = h.beatsPerChord();
    // Drawn once for the part, so every chord keeps the same feel: stabs on the beat, or all half
    // a beat late.
    const bool offbeats = rng.Chance(0.5);
    std::vector<NoteEvent> out;
    for (int c = 0; c < h.chordCount() * loops; ++c) {
        const double start = c * chordBeats;
        const auto triad = h.Triad(h.ChordDegreeAt(start));
        // A four-beat chord gives one hit of 3.84 beats when sustained, leaving a small gap before
        // the next chord. Otherwise it gives four hits of 0.35 beats. Each hit sounds all the
        // notes of the triad.
        std::vector<std::pair<double, double>> hits;  // (beat offset, length)
        if (sustained) hits.push_back({0, chordBeats * 0.96});
        else
            for (double b = offbeats ? 0.5 : 0; b < chordBeats; b += 1) hits.push_back({b, 0.35});
        for (const auto& [offset, length] : hits)
            for (int note : triad) {
                NoteEvent e;
                e.beat = start + offset;
                e.length = length;
                e.midi = note + 12 * s.octave;
                e.velocity = 0.8;
                out.push_back(e);
            }
    }
    return out;
}

std::vector<NoteEvent> Patterns::Arp(const SoundRecipe& s, const Harmony& h, int loops) {
    const bool down = Rng(s.seed).Chance(0.5);
    std::vector<NoteEvent> out;
    const int total = h.beatsPerLoop() * loops * kStepsPerBeat / 2;  // eighths
    for (int i = 0; i < total; ++i) {
        const double beat = i * 0.5;
        // The chord is looked up for each eighth, so a chord change takes effect at once, even in
        // the middle of a group of four.
        const auto triad = h.Triad(h.ChordDegreeAt(beat));
        const int k = i % 4;
        // Picks 0 to 2 index the triad and 3 stands for its first note an octave up, which must
        // not be used as an index. Downward, the order is 3, 2, 1, 0.
        const int pick = down ? 3 - k : k;
        NoteEvent e;
        e.beat = beat;
        e.length = 0.4;
        e.midi = (pick == 3 ? triad[0] + 12 : triad[pick]) + 12 + 12 * s.octave;
        e.velocity = k == 0 ? 1.0 : 0.75;
        out.push_back(e);
    }
    return out;
}

// density 0 gives long held notes, one per chord (voices); higher values a busier line.
std::vector<NoteEvent> Patterns::Melody(const SoundRecipe& s, const Harmony& h, int loops, int register_,
                                        double density) {
    Rng rng(s.seed);
    std::vector<NoteEvent> out;
    // The centre of the line's range. With root 57, register 12 and no octave shift it is 69.
    const int home = h.root() + register_ + 12 * s.octave;
    if (density <= 0) {
        int note = home + 4;
        for (int c = 0; c < h.chordCount() * loops; ++c) {
            const double start = c * h.beatsPerChord();
            // Each held note moves at most 3 semitones from the last before it snaps to the chord,
            // so the voice glides instead of leaping.
            note = h.NearestChordTone(start, note + rng.Int(-3, 3));
            // Starting 0.02 beats late and holding for 0.9 of the chord separates the notes: over
            // four beats, one runs from 0.02 to 3.62.
            out.push_back({start + 0.02, h.beatsPerChord() * 0.9, note, 0.9, -1, false});
        }
        return out;
    }
    // A two-beat rhythm cell keeps the line singable; the pitches walk and land on chord tones.
    std::vector<bool> cell(4);
    // Slot 0 always sounds, so the cell is never empty and each two-beat group has an anchor.
    for (size_t i = 0; i < cell.size(); ++i) cell[i] = i == 0 || rng.Chance(density);
    int note = h.NearestChordTone(0, home);
    const int eighths = h.beatsPerLoop() * 2 * loops;
    for (int i = 0; i < eighths; ++i) {
        if (!cell[i % 4]) continue;
        const double beat = i * 0.5;
        const bool strong = i % 2 == 0;
        note = h.NearestScaleTone(note + rng.Int(-3, 3));
        // On the beat the note moves to a chord tone; between beats a scale tone is enough, which
        // allows passing notes.
        if (strong) note = h.NearestChordTone(beat, note);
        // Clamping comes last, so the range wins over the snap. For home 69 it is 64 to 81. The
        // clamped note is also the next step's starting point, which stops the walk from drifting
        // off.
        note = std::clamp(note, home - 5, home + 12);
        // The note lasts until the next sounding slot, up to three eighths. A cell of on, off,
        // off, on gives its first note length 3, or 1.275 beats after the 0.85 factor.
        int length = 1;
        while (length < 3 && !cell[(i + length) % 4]) ++length;
        out.push_back({beat, length * 0.5 * 0.85, note, strong ? 1.0 : 0.8, -1, false});
    }
    return out;
}

// Effect hits on the pattern's steps, two octaves over the tonic.
std::vector<NoteEvent> Patterns::Fx(const SoundRecipe& s, const Harmony& h, int loops) {
    std::vector<NoteEvent> out;
    // Steps supplies only timing and strength here. The -1 marks the events as pitched, and the
    // loop below must then give them their note.
    Steps(out, s.pattern.empty() ? "x.........x....." : s.pattern, -1, h.beatsPerLoop() * kStepsPerBeat * loops, 0.9);
    for (NoteEvent& e : out) e.midi = h.Degree(1) + 24 + 12 * s.octave;
    return out;
}

// One sweep up over the last four beats of each loop, into the next one.
std::vector<NoteEvent> Patterns::Riser(const SoundRecipe& s, const Harmony& h, int loops) {
    std::vector<NoteEvent> out;
    const int beats = h.beatsPerLoop();
    // Short loops use half their length instead of four beats: 6 beats give a 3-beat sweep. With 8
    // beats, the second loop's sweep starts at 2 * 8 - 4 = 12 and ends at 16, exactly on the
    // loop's end.
    const double length = std::min(4.0, beats / 2.0);
    for (int l = 0; l < loops; ++l)
        out.push_back({(l + 1) * beats - length, length, h.Degree(1) + 12 * s.octave, 0.9, -1, true});
    return out;
}

}  // namespace gen
