/*
 * Maps scale degrees and beats to MIDI notes in one key. Degree is the base: Triad stacks it, and
 * the two nearest-tone searches compare its notes by distance. The constructor rejects an empty
 * progression and a loop without beats, which the later divisions rely on.
 */
#include "tools/gen/Harmony.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gen {
namespace {

// Degree relies on each scale having seven steps.
std::vector<int> ScaleSteps(const std::string& scale) {
    if (scale == "major") return {0, 2, 4, 5, 7, 9, 11};
    if (scale == "minor") return {0, 2, 3, 5, 7, 8, 10};
    if (scale == "dorian") return {0, 2, 3, 5, 7, 9, 10};
    if (scale == "mixolydian") return {0, 2, 4, 5, 7, 9, 10};
    throw std::invalid_argument("unknown scale '" + scale + "'");
}

// Rounds down for positive b, where plain division rounds towards zero: FloorDiv(-1, 7) is -1, not
// 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Harmony::Harmony(int rootMidi, const std::string& scale, std::vector<int> progression, int beatsPerLoop)
    : _root(rootMidi), _steps(ScaleSteps(scale)), _progression(std::move(progression)), _beats(beatsPerLoop) {
    if (_progression.empty()) throw std::invalid_argument("a progression needs at least one chord");
    if (_beats <= 0) throw std::invalid_argument("a loop needs at least one beat");
}

double Harmony::MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

int Harmony::Degree(int degree) const {
    const int d = degree - 1;
    const int octave = FloorDiv(d, 7);
    // In C major from 60, degree 9 gives 60 + 12 + 2 = 74, and degree 0 gives 60 - 12 + 11 = 59.
    return _root + 12 * octave + _steps[d - 7 * octave];
}

int Harmony::ChordDegreeAt(double beat) const {
    double b = std::fmod(beat, _beats);
    if (b < 0) b += _beats;
    const int i = static_cast<int>(b / beatsPerChord());
    // A tiny negative beat can round up to the full loop length when wrapped, so the index is
    // clamped.
    return _progression[std::min(i, chordCount() - 1)];
}

std::vector<int> Harmony::Triad(int degree) const { return {Degree(degree), Degree(degree + 2), Degree(degree + 4)}; }

int Harmony::NearestChordTone(double beat, int target) const {
    const auto triad = Triad(ChordDegreeAt(beat));
    int best = triad[0];
    for (int octave = -4; octave <= 4; ++octave)
        for (int n : triad) {
            const int candidate = n + 12 * octave;
            // A tie keeps the note found first: over C major from 60, target 62 stays at 60
            // although 64 is as near.
            if (std::abs(candidate - target) < std::abs(best - target)) best = candidate;
        }
    return best;
}

int Harmony::NearestScaleTone(int target) const {
    int best = Degree(1);
    for (int d = -28; d <= 28; ++d)
        if (std::abs(Degree(d) - target) < std::abs(best - target)) best = Degree(d);
    return best;
}

}  // namespace gen
