/*
 * Runs an SdlAudioDevice on SDL's dummy driver and follows the mixer's sample clock to see when
 * the mix is rendered. The clock stands at 0 until Start, moves on in whole blocks, and stays put
 * after Stop.
 */
#include "engine/platform/sdl_audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

using namespace eng;

namespace {

// Polls with a bound: the device runs on its own clock.
bool WaitForClock(const AudioMixer& mixer, int64_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.sampleClock() < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

// The system's silent output driver runs the real callback thread without a sound card.
TEST(SdlAudioDevice, CallbackRendersTheMixUntilStopped) {
    // Set before the device is created, because SDL reads the driver's name when it initialises
    // audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    const VoiceId voice = mixer.CreateVoice();
    mixer.SetClip(voice, AudioClip::FromSamples(std::vector<float>(2 * 4800, 0.1f), 48000, "tone"));
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
    mixer.Commit();
    {
        SdlAudioDevice device(mixer);
        EXPECT_EQ(device.rate(), 48000);
        EXPECT_GT(device.blockFrames(), 0);
        EXPECT_EQ(mixer.sampleClock(), 0) << "nothing plays before Start";
        device.Start();
        ASSERT_TRUE(WaitForClock(mixer, 3 * device.blockFrames()));
        EXPECT_TRUE(mixer.VoicePlaying(voice));
        device.Stop();
        const int64_t stoppedAt = mixer.sampleClock();
        EXPECT_EQ(stoppedAt % device.blockFrames(), 0);
        // The clip holds 4800 frames of two samples and loops. With a stop at frame 6144, for
        // example, the voice would stand at 1344.
        EXPECT_EQ(mixer.VoicePosition(voice), stoppedAt % 4800);
        // 50 ms is 2400 frames at 48000 Hz, time in which a device still running could move the
        // clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(mixer.sampleClock(), stoppedAt);
    }
}
