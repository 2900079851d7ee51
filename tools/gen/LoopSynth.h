#pragma once
#include <cstddef>
#include <vector>

#include "tools/gen/Harmony.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

struct LoopAudio {
    size_t frames = 0;            // of the whole clip: one loop, or two for a two-halves sound
    std::vector<float> samples;   // interleaved stereo
    std::vector<float> activity;  // per sixteenth: 1 on a note's start, 0.5 while held, 0 at rest
};

// Renders a sound's notes into a clip of whole loops. Notes are written into a ring the length
// of the clip, so tails that run past the end sound again from its start: the clip wraps without
// a seam, whatever the notes do.
class LoopSynth {
public:
    static constexpr int kRate = 48000;
    // -5 dBFS: a loop alone, and after its band's trim, stays clear of full scale.
    static constexpr float kMaxPeak = 0.56f;

    static size_t LoopFrames(float loopTimeSeconds);
    // Integrated loudness of a full-level loop of the instrument, before its mod's band is set
    // to its own loudness: lead, voice and bass alike, chords, pads and percussion a few LU under.
    static double RoleLoudness(Instrument instrument);
    // Leveled to its role's loudness times the sound's level; DC and rumble under 20 Hz removed.
    static LoopAudio Render(const SoundRecipe& sound, const Harmony& harmony, size_t loopFrames);
};

}  // namespace gen
