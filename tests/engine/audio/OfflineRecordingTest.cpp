/*
 * Checks the path from a mixer voice to recorded samples, and from samples to a WAV file and back.
 * The first test steps an offline device by hand through start, stop and restart and compares the
 * recording with the looping clip. The second writes one buffer as float and as 16-bit PCM and
 * decodes both again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/OfflineAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

using namespace eng;

TEST(OfflineRecording, RendersOnlyWhileStartedAndKeepsWhatItRendered) {
    AudioMixer mixer;
    OfflineAudioDevice device(mixer, true);
    EXPECT_EQ(device.rate(), 48000);
    const VoiceId voice = mixer.CreateVoice();
    auto clip = AudioClip::FromSamples(audiotest::Noise(800, 11), 48000, "noise");
    mixer.SetClip(voice, clip);
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
    mixer.Commit();

    device.RenderFrames(800);
    EXPECT_TRUE(device.recorded().empty());
    device.Start();
    device.RenderFrames(800);
    device.RenderFrames(800);
    device.Stop();
    device.RenderFrames(800);
    // Only the two renders between Start and Stop move the clock, 2 * 800 frames; those before and
    // after leave it alone.
    EXPECT_EQ(mixer.sampleClock(), 1600);
    // The mix from the sample it started on; the frames still in the limiter's delay come later.
    const auto heard = [&] { return static_cast<int64_t>(device.recorded().size() / 2); };
    EXPECT_EQ(heard(), 1600 - mixer.latencyFrames());
    device.Start();
    device.RenderFrames(800);
    // The limiter's delay is taken off once, not again at the restart, so the frames held back at
    // Stop come out first.
    ASSERT_EQ(heard(), 2400 - mixer.latencyFrames()) << "a restart goes on without a gap";
    // The clip is 800 stereo frames, 1600 floats, and loops, so recorded float 1600 must equal
    // clip float 0 again.
    for (size_t i = 0; i < device.recorded().size(); ++i) ASSERT_EQ(device.recorded()[i], clip->data()[i % 1600]);
}

TEST(OfflineRecording, WavFilesReadBackAsWritten) {
    testsupport::TempDir dir;
    std::vector<float> mix = audiotest::Noise(1000, 12);
    mix[0] = 1.5f;  // an over-loud mix must clip, not wrap around
    mix[1] = -1.5f;
    std::string error;
    ASSERT_TRUE(WavWriter::Write(dir / "float.wav", mix, 48000, WavSampleFormat::Float32, &error)) << error;
    ASSERT_TRUE(WavWriter::Write(dir / "pcm.wav", mix, 48000, WavSampleFormat::Pcm16, &error)) << error;

    auto exact = AudioClip::LoadFile(dir / "float.wav", 48000);
    auto pcm = AudioClip::LoadFile(dir / "pcm.wav", 48000);
    ASSERT_TRUE(exact && pcm);
    ASSERT_EQ(exact->samples(), 1000);
    ASSERT_EQ(pcm->samples(), 1000);
    EXPECT_TRUE(std::equal(mix.begin(), mix.end(), exact->data()));
    EXPECT_NEAR(pcm->data()[0], 1.0f, 1e-4);
    EXPECT_NEAR(pcm->data()[1], -1.0f, 1e-4);
    // Starts at 2 because the first frame was clipped. The rest may be off by one 16-bit step from
    // rounding.
    for (size_t i = 2; i < mix.size(); ++i) ASSERT_NEAR(pcm->data()[i], mix[i], 1.0 / 32768) << i;

    // The parent directory does not exist, so the write must fail and name the file in its error.
    EXPECT_FALSE(WavWriter::Write(dir / "missing" / "x.wav", mix, 48000, WavSampleFormat::Pcm16, &error));
    EXPECT_NE(error.find("x.wav"), std::string::npos);
}
