#pragma once
#include <string>
#include <vector>

namespace gen {

// One key and one chord progression per mod, so every combination of its loops agrees.
// The progression spans one loop; chords change at equal shares of it.
class Harmony {
public:
    // scale: major, minor, dorian or mixolydian. progression: scale degrees from 1. Throws
    // std::invalid_argument on an unknown scale or an empty progression.
    Harmony(int rootMidi, const std::string& scale, std::vector<int> progression, int beatsPerLoop);

    static double MidiToHz(double midi);

    // MIDI note of a scale degree (1-based, may run past 7 or below 1) in the root's octave.
    int Degree(int degree) const;
    // The chord under a beat of the loop (beats wrap at the loop length).
    int ChordDegreeAt(double beat) const;
    // Triad (root, third, fifth) on a degree, from the root's octave.
    std::vector<int> Triad(int degree) const;
    // The nearest note of the chord under beat to target.
    int NearestChordTone(double beat, int target) const;
    // The nearest scale note to target.
    int NearestScaleTone(int target) const;

    int beatsPerLoop() const { return _beats; }
    int chordCount() const { return static_cast<int>(_progression.size()); }
    double beatsPerChord() const { return static_cast<double>(_beats) / _progression.size(); }
    int root() const { return _root; }

private:
    int _root;
    std::vector<int> _steps;
    std::vector<int> _progression;
    int _beats;
};

}  // namespace gen
