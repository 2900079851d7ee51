// A song captured from the mixer and saved as Ogg Vorbis, decoded again: exactly the frames
// captured, heard as the 16-bit WAV of the same capture is, loop for loop, and its end runs into
// its start as the loops run into each other.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggWriter.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/Correlation.h"
#include "tests/support/TempDir.h"

namespace oggsongtest {

using namespace eng;

constexpr int kRate = 48000;
constexpr int64_t kLoop = 24000;  // half a second
constexpr int kLoops = 4;
constexpr float kDt = 1.0f / 60;

// A loop whose tones each make whole cycles in it, so loop after loop plays without a seam.
std::vector<float> Chord() {
    std::vector<float> out(2 * kLoop);
    for (int64_t i = 0; i < kLoop; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto v = static_cast<float>(0.2 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 330 * t) +
                                          0.05 * std::sin(2 * M_PI * 1100 * t));
        out[2 * i] = v;
        out[2 * i + 1] = 0.8f * v;
    }
    return out;
}

double Rms(const float* a, int64_t n) {
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) sum += double(a[i]) * a[i];
    return std::sqrt(sum / static_cast<double>(n));
}

// The largest jump between neighbouring frames of the left channel.
float LargestStep(const AudioClip& clip) {
    float worst = 0;
    for (int64_t i = 1; i < clip.samples(); ++i)
        worst = std::max(worst, std::abs(clip.data()[2 * i] - clip.data()[2 * (i - 1)]));
    return worst;
}

TEST(OggSongTest, FourLoopsFromABoundaryDecodeToTheCapturedFramesAndLoopWithoutAClick) {
    testsupport::TempDir dir;
    Engine engine;
    AudioSystem audio(engine, {.offline = true, .rate = kRate});
    auto* source = GameObject::Create("loop")->AddComponent<AudioSource>();
    source->loop = true;
    source->SetClip(audiotest::DecodedClip(dir.path(), "chord", Chord()));
    const int64_t start = audio.earliestSample() + 1000;
    {
        const ScheduledBatch batch = audio.Schedule(start);
        source->Play();
    }
    engine.Tick(kDt);
    const int64_t from = start + kLoop;  // a boundary of the loop grid
    ASSERT_TRUE(audio.StartCapture(from, kLoops * kLoop));
    for (int i = 0; i < 600 && !audio.captureFinished(); ++i) engine.Tick(kDt);
    ASSERT_TRUE(audio.captureFinished());
    ASSERT_EQ(audio.mixer().capture().firstSample(), from);
    const std::vector<float> captured = audio.mixer().capture().Take();

    std::string error;
    ASSERT_TRUE(OggWriter::Write(dir / "song.ogg", captured, kRate, OggWriter::kDefaultQuality, &error)) << error;
    ASSERT_TRUE(WavWriter::Write(dir / "song.wav", captured, kRate, WavSampleFormat::Pcm16, &error)) << error;
    const auto ogg = AudioClip::LoadFile(dir / "song.ogg", kRate, &error);
    ASSERT_TRUE(ogg) << error;
    const auto wav = AudioClip::LoadFile(dir / "song.wav", kRate, &error);
    ASSERT_TRUE(wav) << error;
    ASSERT_EQ(ogg->samples(), kLoops * kLoop);
    ASSERT_EQ(wav->samples(), kLoops * kLoop);
    EXPECT_LT(std::filesystem::file_size(dir / "song.ogg") * 4, std::filesystem::file_size(dir / "song.wav"));

    // Loop by loop, in step (no frame of delay) and as loud, within what the codec changes.
    for (int k = 0; k < kLoops; ++k) {
        const float* o = ogg->data() + 2 * k * kLoop;
        const float* w = wav->data() + 2 * k * kLoop;
        EXPECT_GT(testsupport::Correlation(o, w, 2 * kLoop), 0.99) << "loop " << k;
        EXPECT_NEAR(20 * std::log10(Rms(o, 2 * kLoop) / Rms(w, 2 * kLoop)), 0, 0.5) << "loop " << k;
    }
    const int64_t n = 2 * kLoops * kLoop;
    EXPECT_GT(testsupport::Correlation(ogg->data(), wav->data(), n), testsupport::Correlation(ogg->data() + 2, wav->data(), n - 2))
        << "a frame late";

    // Played again from its start, the song's last frame leads into its first as smoothly as
    // any two neighbours inside it: no jump, no silence at either end.
    const float wrap = std::abs(ogg->data()[0] - ogg->data()[n - 2]);
    EXPECT_LE(wrap, 1.5f * LargestStep(*wav));
    EXPECT_NEAR(ogg->data()[0], wav->data()[0], 0.02f);
    EXPECT_NEAR(ogg->data()[n - 2], wav->data()[n - 2], 0.02f);
}

}  // namespace oggsongtest
