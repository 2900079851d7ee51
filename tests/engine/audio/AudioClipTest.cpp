/*
 * Checks that sound files and byte buffers decode into interleaved stereo floats at a requested
 * output rate, and that unusable input yields no clip but a reason. Each test writes its own
 * sounds into a temporary directory, loads them through LoadFile or LoadMemory, and inspects the
 * sample count and the raw data. Signal level is judged by RMS, since resampling and lossy coding
 * change individual samples.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/log/Log.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

using eng::AudioClip;
using namespace audiotest;

namespace {

// Reads frames [from, to) of the interleaved data, so channel must be 0 or 1. An empty range would
// divide zero by zero and give NaN, so callers pass to greater than from.
double Rms(const AudioClip& clip, int channel, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += std::pow(clip.data()[2 * i + channel], 2);
    return std::sqrt(sum / static_cast<double>(to - from));
}

std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string text = testsupport::ReadFile(file);
    return {text.begin(), text.end()};
}

struct FileCase {
    const char* name;
    int format;
    int rate;
    int channels;
    int64_t frames;
    // frames * 48000 / rate, as the test loads at 48000: 22051 * 48000 / 22050 is about 48002.2,
    // hence 48002.
    int64_t expectedFrames;
};

}  // namespace

TEST(AudioClip, DecodesRealFilesToStereoAtTheOutputRate) {
    const FileCase cases[] = {
        {"mono44.wav", WavPcm16(), 44100, 1, 88200, 96000},
        {"loop44.ogg", OggVorbis(), 44100, 2, 211680, 230400},  // a 4.8 s loop
        {"odd22.ogg", OggVorbis(), 22050, 2, 22051, 48002},
        {"stereo48.wav", WavFloat(), 48000, 2, 1000, 1000},
    };
    testsupport::TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSound(dir / c.name, c.format, c.rate, c.channels, Sine(c.frames, c.rate, c.channels, 441.0, 0.5f));
        std::string error;
        auto clip = AudioClip::LoadFile(dir / c.name, 48000, &error);
        ASSERT_TRUE(clip) << error;
        // One frame of slack covers ratios that do not come out whole.
        EXPECT_NEAR(clip->samples(), c.expectedFrames, 1);
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples() / 48000.0));
        EXPECT_EQ(clip->name(), std::filesystem::path(c.name).stem().string());
        // The signal survives decoding and resampling: a 0.5 sine has an RMS of 0.354, its right
        // channel (written at half level) 0.177, and a mono file plays the same on both sides.
        const int64_t middle = clip->samples() / 2;
        // Clamped so the window stays inside short clips: for 1000 frames middle is 500 and the
        // window is [100, 900), about seven periods of the 441 Hz tone.
        const int64_t span = std::min<int64_t>(400, middle);
        EXPECT_NEAR(Rms(*clip, 0, middle - span, middle + span), 0.354, 0.02);
        EXPECT_NEAR(Rms(*clip, 1, middle - span, middle + span), c.channels == 1 ? 0.354 : 0.177, 0.02);
    }
}

TEST(AudioClip, KeepsTheFirstTwoOfManyChannels) {
    testsupport::TempDir dir;
    std::vector<float> quad;
    for (int i = 0; i < 500; ++i) quad.insert(quad.end(), {0.1f, 0.2f, 0.3f, 0.4f});
    WriteSound(dir / "quad.wav", WavFloat(), 48000, 4, quad);
    auto clip = AudioClip::LoadFile(dir / "quad.wav", 48000);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->samples(), 500);
    // Indices 998 and 999 are left and right of frame 499, the last one; a wrong stride over the
    // four source channels would show up here.
    EXPECT_FLOAT_EQ(clip->data()[998], 0.1f);
    EXPECT_FLOAT_EQ(clip->data()[999], 0.2f);
}

TEST(AudioClip, MemoryAndFileDecodeAlike) {
    testsupport::TempDir dir;
    WriteSound(dir / "loop.ogg", OggVorbis(), 44100, 2, Sine(30000, 44100, 2, 300.0, 0.4f));
    auto fromFile = AudioClip::LoadFile(dir / "loop.ogg", 48000);
    const std::vector<uint8_t> bytes = Bytes(dir / "loop.ogg");
    auto fromMemory = AudioClip::LoadMemory(bytes, 48000);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromMemory);
    // Equal lengths must be established first, because the comparison below reads as many floats
    // from the memory clip as the file clip holds.
    ASSERT_EQ(fromMemory->samples(), fromFile->samples());
    EXPECT_TRUE(std::equal(fromFile->data(), fromFile->data() + 2 * fromFile->samples(), fromMemory->data()));
    EXPECT_EQ(fromMemory->name(), "");
}

TEST(AudioClip, UnusableInputFailsWithTheReason) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "noise.ogg", "this is not audio at all, just text");
    WriteSound(dir / "empty.wav", WavPcm16(), 48000, 2, {});
    const std::vector<uint8_t> garbage = Bytes(dir / "noise.ogg");

    std::string error;
    EXPECT_FALSE(AudioClip::LoadFile(dir / "missing.wav", 48000, &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_FALSE(AudioClip::LoadFile(dir / "noise.ogg", 48000, &error));
    EXPECT_NE(error.find("noise.ogg"), std::string::npos) << error;
    EXPECT_FALSE(AudioClip::LoadFile(dir / "empty.wav", 48000, &error));
    EXPECT_NE(error.find("no frames"), std::string::npos) << error;
    // Text left from the previous failure would satisfy the check below by itself.
    error.clear();
    EXPECT_FALSE(AudioClip::LoadMemory(garbage, 48000, &error));
    EXPECT_FALSE(error.empty());

    // Without an error string the reason still reaches the log.
    eng::LogCapture log;
    EXPECT_FALSE(AudioClip::LoadFile(dir / "missing.wav", 48000));
    EXPECT_TRUE(log.ContainsSubstring("missing.wav"));
}
