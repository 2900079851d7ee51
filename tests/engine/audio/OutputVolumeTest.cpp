// The player's level at the speakers: what leaves the mixer is scaled by it, gliding there without
// a click, while the capture (a saved song) keeps the mix's own level.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

using eng::AudioMixer;

struct Played {
    std::vector<float> out;
    std::vector<float> captured;
};

// A looping noise clip played from sample 0, rendered for `frames` in blocks of 256, captured whole.
Played Play(const std::shared_ptr<eng::AudioClip>& clip, float outputVolume, int frames) {
    AudioMixer mixer;
    mixer.SetOutputVolume(outputVolume);
    const eng::VoiceId voice = mixer.CreateVoice();
    mixer.SetClip(voice, clip);
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
    mixer.Commit();
    mixer.capture().Arm(0, frames - mixer.latencyFrames());
    Played run;
    std::vector<float> block(2 * 256);
    for (int done = 0; done < frames; done += 256) {
        mixer.Render(block.data(), 256);
        run.out.insert(run.out.end(), block.begin(), block.end());
    }
    run.captured = mixer.capture().Take();
    return run;
}

}  // namespace

TEST(OutputVolumeTest, TheSpeakersGetTheOutputVolumeAndTheCaptureTheFullMix) {
    testsupport::TempDir dir;
    const auto clip = audiotest::DecodedClip(dir.path(), "noise", audiotest::Noise(4800, 3));
    constexpr int kFrames = 256 * 40;
    const Played full = Play(clip, 1, kFrames);
    ASSERT_GT(full.captured.size(), full.out.size() / 2);
    const int glide = AudioMixer().fadeFrames();
    for (const float volume : {0.5f, 0.0f}) {
        const Played run = Play(clip, volume, kFrames);
        EXPECT_EQ(run.captured, full.captured) << volume;
        for (size_t i = 0; i < full.out.size(); ++i) {
            // A straight line down from full, the whole way from full to silence taking fadeFrames.
            const auto frame = static_cast<float>(i / 2 + 1);
            const float gain = std::max(volume, 1 - frame / static_cast<float>(glide));
            ASSERT_NEAR(run.out[i], full.out[i] * gain, 1e-5f) << volume << " at " << i;
        }
    }
}
