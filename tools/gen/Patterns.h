#pragma once
#include <string>
#include <vector>

#include "tools/gen/Harmony.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

struct NoteEvent {
    double beat = 0;      // start, from the clip's start
    double length = 0.5;  // held beats
    int midi = 60;
    double velocity = 1;
    int drum = -1;       // a DrumVoices::Kind for drum hits, -1 for pitched notes
    bool sweep = false;  // a riser's sweep
};

// The notes of one sound over its clip: drum grooves from step strings, bass and chords from the
// mod's progression, melodies walked over the chord tones from the sound's seed.
class Patterns {
public:
    static constexpr int kStepsPerBeat = 4;

    // loops: 1, or 2 for a two-halves sound (its second half answers the first).
    // Throws std::invalid_argument for a sound without an instrument.
    static std::vector<NoteEvent> Make(const SoundRecipe& sound, const Harmony& harmony, int loops);

private:
    static void Steps(std::vector<NoteEvent>& out, const std::string& steps, int drum, int totalSteps, double velocity,
                      char hit = 0);
    static std::vector<NoteEvent> Drums(const SoundRecipe& s, int totalSteps);
    static std::vector<NoteEvent> Bass(const SoundRecipe& s, const Harmony& h, int loops);
    static std::vector<NoteEvent> Chords(const SoundRecipe& s, const Harmony& h, int loops, bool sustained);
    static std::vector<NoteEvent> Arp(const SoundRecipe& s, const Harmony& h, int loops);
    static std::vector<NoteEvent> Melody(const SoundRecipe& s, const Harmony& h, int loops, int register_,
                                         double density);
    static std::vector<NoteEvent> Fx(const SoundRecipe& s, const Harmony& h, int loops);
    static std::vector<NoteEvent> Riser(const SoundRecipe& s, const Harmony& h, int loops);
};

}  // namespace gen
