/*
 * Tests the audio check from both sides: the mods built from the repository's content folder must
 * pass without a failure, and a fixture loop altered on disk must bring up the failure that fits
 * the alteration. Both tests generate into a temporary folder first and hand the check the source
 * and output folders together. The second test decodes one Ogg file, changes the samples, writes
 * them back, runs the check and then restores the file, so one case does not leak into the next.
 */
#include "tools/gen/AudioCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "tests/support/TempDir.h"
#include "tests/tools/gen/GenFixture.h"
#include "tools/gen/ContentGenerator.h"
#include "tools/gen/OggWriter.h"

using gen::AudioCheck;
using gen::AudioReport;
using gentest::GenFixture;
namespace fs = std::filesystem;

namespace {

std::string Printed(const AudioReport& report) {
    std::ostringstream out;
    AudioCheck::Print(report, out);
    return out.str();
}

bool Names(const AudioReport& report, const std::string& part) {
    return std::any_of(report.failures.begin(), report.failures.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

// Gives interleaved stereo at 48 kHz. The clip counts samples per channel, hence the factor of
// two. A file that does not load throws, which ends the test before a null clip is read.
std::vector<float> Decoded(const fs::path& file) {
    std::string error;
    auto clip = eng::AudioClip::LoadFile(file, 48000, &error);
    if (!clip) throw std::runtime_error(error);
    return {clip->data(), clip->data() + 2 * clip->samples()};
}

// Resampled around the ring, so the clip still wraps: every note moves by the same cents.
void PitchUp(std::vector<float>& s, double cents) {
    // Reads come from this copy because the read position runs ahead and wraps round to frames
    // that have already been overwritten.
    const std::vector<float> in = s;
    const size_t frames = in.size() / 2;
    const double ratio = std::pow(2.0, cents / 1200);
    for (size_t i = 0; i < frames; ++i) {
        // For 33 cents the ratio is about 1.0192, so frame 1000 reads position 1019.24, a mix of
        // 76% of frame 1019 and 24% of frame 1020.
        const double at = std::fmod(i * ratio, static_cast<double>(frames));
        const auto k = static_cast<size_t>(at);
        const double f = at - k;
        for (size_t c = 0; c < 2; ++c)
            s[2 * i + c] = static_cast<float>((1 - f) * in[2 * k + c] + f * in[2 * ((k + 1) % frames) + c]);
    }
}

}  // namespace

// The shipped mods, generated afresh from content/ and measured as check-audio measures them.
TEST(AudioCheckTest, TheDemoModsMeetEveryLimit) {
    testsupport::TempDir dir;
    gen::GenOptions options;
    options.src = fs::path(VORMEL_SOURCE_DIR) / "content";
    options.out = dir / "content";
    options.force = true;
    gen::ContentGenerator::Run(options);
    const AudioReport report = AudioCheck::Run(options.src, options.out);
    EXPECT_TRUE(report.failures.empty()) << Printed(report);
    ASSERT_EQ(report.mods.size(), 5u);
    for (const gen::ModFigures& mod : report.mods) {
        SCOPED_TRACE(mod.modID);
        EXPECT_GE(mod.loops.size(), 8u);
        EXPECT_LE(std::max(mod.bandPeak, mod.eightPeak), AudioCheck::kMaxPeak);
        // The number of ways to choose 8 loops out of n, with factorials written as gamma(n + 1):
        // 10 loops give 10! / (8! * 2!) = 45 sets, 8 loops give 1. Rounding removes the
        // floating-point error.
        EXPECT_EQ(mod.eightSets, std::lround(std::tgamma(mod.loops.size() + 1) /
                                             (std::tgamma(9) * std::tgamma(mod.loops.size() - 7))));
        EXPECT_GE(mod.eightLowLufs, AudioCheck::kEightLow);
        EXPECT_LE(mod.eightHighLufs, AudioCheck::kEightHigh);
    }
    for (const gen::CrossFigures& c : report.cross) {
        // The similarity limit is tested here only for these three roles; pairs in other roles are
        // passed over.
        if (c.role != "hats" && c.role != "perc" && c.role != "fx") continue;
        EXPECT_LT(c.powerShape, AudioCheck::kMaxKitCorrelation) << c.a << " / " << c.b;
    }
}

// One loop of the small fixture spoiled after gen: the check names what was done to it.
TEST(AudioCheckTest, NamesASpoiledLoop) {
    struct Case {
        const char* name;
        const char* loop;  // of mod 1 or 2
        std::function<void(std::vector<float>&, const fs::path& aa)> spoil;
        const char* failure;
    };
    const Case cases[] = {
        {"pitched up a third of a semitone", "day_bass", [](std::vector<float>& s, const fs::path&) { PitchUp(s, 33); },
         "day_bass is +"},
        {"pitched up 5 cents", "day_bass", [](std::vector<float>& s, const fs::path&) { PitchUp(s, 5); },
         "day_bass has a note"},
        {"a DC offset", "day_kick",
         [](std::vector<float>& s, const fs::path&) {
             for (float& v : s) v += 0.01f;
         },
         "day_kick has a DC offset"},
        {"ten times louder", "night_vox",
         [](std::vector<float>& s, const fs::path&) {
             for (float& v : s) v = std::clamp(v * 10, -1.0f, 1.0f);
         },
         "night_vox peaks at"},
        {"the other mod's kick", "night_kick",
         [](std::vector<float>& s, const fs::path& aa) { s = Decoded(aa / "Mod1" / "Audio" / "day_kick.ogg"); },
         "day_kick and night_kick share a waveform"},
    };
    const GenFixture fixture;
    fixture.Generate();
    const AudioReport clean = AudioCheck::Run(fixture.src(), fixture.out());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The untouched output must not show the failure already, or finding it after the spoiling
        // would prove nothing.
        EXPECT_FALSE(Names(clean, c.failure)) << Printed(clean);
        const std::string mod = std::string(c.loop).rfind("day", 0) == 0 ? "Mod1" : "Mod2";
        const fs::path file = fixture.aa() / mod / "Audio" / (std::string(c.loop) + ".ogg");
        const std::vector<float> kept = Decoded(file);
        std::vector<float> spoiled = kept;
        c.spoil(spoiled, fixture.aa());
        gen::OggWriter::Write(file, spoiled);
        const AudioReport report = AudioCheck::Run(fixture.src(), fixture.out());
        EXPECT_TRUE(Names(report, c.failure)) << Printed(report);
        // Restores the loop by encoding the kept samples again. This runs even when the
        // expectation above failed, since EXPECT does not leave the function.
        gen::OggWriter::Write(file, kept);
    }
}
