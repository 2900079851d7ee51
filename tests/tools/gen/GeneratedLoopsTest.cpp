/*
 * Decodes every Ogg file the generator made for the fixture and tests the samples themselves:
 * length in whole loops, a join from end to start without a click, and a peak within bounds. The
 * suite generates and decodes once, keeps the clips in a static list sorted by name, and the tests
 * only read that list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "tests/tools/gen/GenFixture.h"
#include "tools/gen/LoopSynth.h"

using gentest::GenFixture;
namespace fs = std::filesystem;

namespace {

// The name is the file name without folder or extension, as in "day_hum", which is how the tests
// pick out particular sounds.
struct Loop {
    std::string name;
    std::shared_ptr<eng::AudioClip> clip;
};

// The gen output decoded the way the game decodes it.
class GeneratedLoops : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new GenFixture();
        fixture->Generate();
        for (const auto& e : fs::recursive_directory_iterator(fixture->aa()))
            if (e.path().extension() == ".ogg") {
                std::string error;
                auto clip = eng::AudioClip::LoadFile(e.path(), 48000, &error);
                ASSERT_TRUE(clip) << error;
                loops.push_back({e.path().stem().string(), clip});
            }
        // A directory walk has no fixed order, so sorting keeps failure output in the same order
        // from run to run.
        std::sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return a.name < b.name; });
    }
    static void TearDownTestSuite() {
        // The list is static and would otherwise hold the decoded clips until the program ends.
        loops.clear();
        delete fixture;
    }
    static GenFixture* fixture;
    static std::vector<Loop> loops;
};

GenFixture* GeneratedLoops::fixture = nullptr;
std::vector<Loop> GeneratedLoops::loops;

// How far the wrap from the last frame to the first jumps, against how far the clip itself
// moves between neighbouring samples (its 99.9th percentile): a click stands out from both.
bool WrapsSmoothly(const float* data, int64_t frames, std::string* detail) {
    // Both channels' steps go into one list, while the jump is the larger of the two channels'
    // wraps. At least two frames are needed, or there is no step to compare with.
    std::vector<float> steps;
    float jump = 0;
    for (int c = 0; c < 2; ++c) {
        for (int64_t i = 0; i + 1 < frames; ++i) steps.push_back(std::fabs(data[2 * (i + 1) + c] - data[2 * i + c]));
        jump = std::max(jump, std::fabs(data[c] - data[2 * (frames - 1) + c]));
    }
    // A full sort is not needed to place one percentile. A 115200-frame clip gives 230398 steps,
    // so index 230167 is read and 230 steps rank above it.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float typical = steps[steps.size() * 999 / 1000];
    *detail = "wrap " + std::to_string(jump) + " against " + std::to_string(typical);
    // The small allowance keeps a very quiet clip, whose typical step is close to zero, from
    // failing on a difference nobody could hear.
    return jump <= typical + 1e-4f;
}

TEST_F(GeneratedLoops, LastWholeLoopsOrTwoForTwoHalvesSounds) {
    ASSERT_EQ(loops.size(), 6u);
    // 2.4 s at 48 kHz is 115200 frames. Rounding is needed because 2.4f is not exactly 2.4.
    const int64_t loop = std::llround(GenFixture::kLoopTime * 48000.0);
    for (const Loop& l : loops) {
        const bool halves = l.name == "day_hum" || l.name == "night_vox";
        EXPECT_EQ(l.clip->samples(), loop * (halves ? 2 : 1)) << l.name;
    }
}

TEST_F(GeneratedLoops, WrapWithoutAClick) {
    for (const Loop& l : loops) {
        std::string detail;
        EXPECT_TRUE(WrapsSmoothly(l.clip->data(), l.clip->samples(), &detail)) << l.name << ": " << detail;
    }
    // The measure does catch a seam: the sung loop cut off in the middle of a held note.
    const auto hum = std::find_if(loops.begin(), loops.end(), [](const Loop& l) { return l.name == "day_hum"; });
    ASSERT_NE(hum, loops.end());
    std::string detail;
    // Only the frame count is shortened, no sample is changed. The clip has 230400 frames, so the
    // cut falls at 127545, about 0.26 s into the second half, and the wrap is measured from there
    // to the start.
    EXPECT_FALSE(WrapsSmoothly(hum->clip->data(), hum->clip->samples() / 2 + 12345, &detail)) << detail;
}

TEST_F(GeneratedLoops, EachLoopStaysClearOfFullScaleAndNoneIsNearlySilent) {
    for (const Loop& l : loops) {
        float peak = 0;
        // The clip counts samples per channel, so twice that many floats are scanned to cover
        // both.
        for (int64_t i = 0; i < l.clip->samples() * 2; ++i) peak = std::max(peak, std::fabs(l.clip->data()[i]));
        EXPECT_LT(peak, 0.8f) << l.name;
        EXPECT_GT(peak, 0.02f) << l.name << " is nearly silent";
    }
}

}  // namespace
