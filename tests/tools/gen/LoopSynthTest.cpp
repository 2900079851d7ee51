/*
 * Renders sounds with LoopSynth and checks the samples: length, loudness, peak, a seamless loop
 * point and repeatability for a seed. The last test looks at the notes from Patterns before any
 * sound is made, checking their key, their range in beats and the difference between halves. The
 * helpers build recipes that vary only in instrument and halves, so a failure points at the
 * instrument named in its message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/gen/Harmony.h"
#include "tools/gen/LoopSynth.h"
#include "tools/gen/Loudness.h"
#include "tools/gen/Patterns.h"

using namespace gen;

namespace {

const std::vector<std::string> kInstruments = {"drums", "kick", "snare", "hats",  "perc", "bass", "chords",
                                               "pad",   "arp",  "lead",  "voice", "bell", "fx",   "riser"};

// value() throws for a name the parser does not know, so a misspelt entry in the list fails the
// test instead of being passed over.
Instrument Named(const std::string& name) { return ParseInstrument(name).value(); }

SoundRecipe Sound(const std::string& instrument, bool halves) {
    SoundRecipe s;
    s.name = instrument + "_test";
    s.instrument = Named(instrument);
    s.halves = halves;
    s.seed = 42;
    return s;
}

// Largest absolute sample over both channels; 0 for an empty buffer.
float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

TEST(LoopSynthTest, EveryInstrumentFillsWholeLoopsAtItsRolesLoudnessAndJoinsItsStart) {
    const Harmony harmony(57, "minor", {1, 6, 3, 7}, 8);
    const size_t loop = LoopSynth::LoopFrames(2.4f);
    // 2.4 s at 48000 frames a second gives 115200 frames.
    ASSERT_EQ(loop, 115200u);
    for (const std::string& i : kInstruments)
        for (bool halves : {false, true}) {
            const std::string where = i + (halves ? " (two halves)" : "");
            const LoopAudio a = LoopSynth::Render(Sound(i, halves), harmony, loop);
            EXPECT_EQ(a.frames, loop * (halves ? 2 : 1)) << where;
            // Samples are interleaved stereo, two per frame: 230400 for one loop, 460800 with two
            // halves.
            ASSERT_EQ(a.samples.size(), a.frames * 2) << where;
            EXPECT_EQ(a.activity.size(), 8u * Patterns::kStepsPerBeat * (halves ? 2 : 1)) << where;
            const double lufs = Loudness::Integrated(a.samples, LoopSynth::kRate);
            EXPECT_LE(lufs, LoopSynth::RoleLoudness(Named(i)) + 0.1) << where;
            // Only a sound too spiky for its role's loudness gives some of it up.
            if (Peak(a.samples) < LoopSynth::kMaxPeak * 0.999f) {
                EXPECT_NEAR(lufs, LoopSynth::RoleLoudness(Named(i)), 0.1) << where;
            }
            EXPECT_LE(Peak(a.samples), LoopSynth::kMaxPeak * 1.0001f) << where;
            // Notes are written around a ring, so the step from the last frame to the first is
            // one of the clip's ordinary steps.
            std::vector<float> steps;
            float wrap = 0;
            for (size_t c = 0; c < 2; ++c) {
                // Steps are taken within one channel, since neighbouring samples belong to
                // different channels.
                for (size_t f = 0; f + 1 < a.frames; ++f)
                    steps.push_back(std::fabs(a.samples[2 * (f + 1) + c] - a.samples[2 * f + c]));
                wrap = std::max(wrap, std::fabs(a.samples[c] - a.samples[2 * (a.frames - 1) + c]));
            }
            // Places the 99.9th percentile step at its sorted position. One loop yields 230398
            // steps, so the index is 230167 and 230 steps lie beyond it; the few sharpest attacks
            // therefore cannot excuse a click at the seam.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            EXPECT_LE(wrap, steps[steps.size() * 999 / 1000] + 1e-6f) << where;
        }
}

TEST(LoopSynthTest, TheSameSeedGivesTheSameSamples) {
    const Harmony harmony(60, "major", {1, 5, 6, 4}, 8);
    SoundRecipe s = Sound("lead", false);
    const auto a = LoopSynth::Render(s, harmony, 48000);
    // Equality is exact, without tolerance.
    EXPECT_EQ(a.samples, LoopSynth::Render(s, harmony, 48000).samples);
    s.seed = 43;
    EXPECT_NE(a.samples, LoopSynth::Render(s, harmony, 48000).samples);
}

TEST(LoopSynthTest, PitchedNotesStayInTheModsKeyAndHalvesDiffer) {
    const Harmony harmony(62, "dorian", {1, 4, 5, 1}, 8);  // D dorian: the white keys
    const std::set<int> white = {0, 2, 4, 5, 7, 9, 11};
    for (const std::string i : {"bass", "chords", "pad", "arp", "lead", "voice", "bell"}) {
        const auto notes = Patterns::Make(Sound(i, true), harmony, 2);
        ASSERT_FALSE(notes.empty()) << i;
        std::vector<int> first, second;
        for (const NoteEvent& n : notes) {
            // The double modulo maps negative numbers into 0 to 11 too: 62 gives 2, and -1 gives
            // 11.
            EXPECT_TRUE(white.count(((n.midi % 12) + 12) % 12)) << i << " plays " << n.midi;
            // Two halves of 8 beats end at beat 16, which is itself excluded.
            EXPECT_LT(n.beat, 16.0) << i;
            (n.beat < 8 ? first : second).push_back(n.midi);
        }
        if (i == "lead" || i == "voice") {
            EXPECT_NE(first, second) << i << ": the second half only repeats";
        }
    }
}

}  // namespace
