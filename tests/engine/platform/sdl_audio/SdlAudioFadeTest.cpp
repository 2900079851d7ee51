// What reaches the sound card when it stops and starts, heard through SDL's file-writing driver:
// every callback's block lands in the file, and silence while the card is paused.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

constexpr float kLevel = 0.5f;

// Blocks until the mixer has rendered at least this many frames beyond its count at the call. The
// count is polled from this thread, and after three seconds the wait ends without reporting
// anything, so a stalled device shows up only in the checks on the file.
void WaitForFrames(const AudioMixer& mixer, int64_t frames) {
    const int64_t until = mixer.renderedFrames() + frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.renderedFrames() < until && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

// A steady tone, so any cut or start without a fade is a step of its whole level.
TEST(SdlAudioFade, TheCardStopsAndStartsOnlyThroughAFade) {
    struct Case {
        const char* name;
        std::function<void(AudioSystem&)> act;
    };
    const Case cases[] = {
        {"quit", [](AudioSystem&) {}},
        {"minimised and back",
         [](AudioSystem& audio) {
             audio.SetDevicePaused(true);
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
             audio.SetDevicePaused(false);
             WaitForFrames(audio.mixer(), 4 * audio.mixer().blockFrames());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto file = dir / "card.raw";
        // Both variables must be set before the device is created below, because SDL reads them
        // when it picks its driver and opens the output.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        Engine engine;
        auto audio = std::make_unique<AudioSystem>(engine);
        AudioMixer& mixer = audio->mixer();
        const VoiceId voice = mixer.CreateVoice();
        mixer.SetClip(voice, AudioClip::FromSamples(std::vector<float>(2 * 4800, kLevel), 48000, "tone"));
        mixer.SetLoop(voice, true);
        mixer.SetPosition(voice, 1);  // off the first frame, so it starts with a fade-in
        mixer.Play(voice);
        mixer.Commit();
        try {
            // The device comes last, after the looping voice has been committed, so the tone is
            // already there when the card starts.
            audio->SetDevice(std::make_unique<SdlAudioDevice>(mixer));
        } catch (const std::exception& e) {
            // Skipping returns from the whole test, so the remaining cases are not run either.
            GTEST_SKIP() << "SDL has no file-writing audio driver here: " << e.what();
        }
        WaitForFrames(mixer, 4 * 1024);
        const float fade = static_cast<float>(mixer.fadeFrames());
        c.act(*audio);
        // Destroyed by hand so that the stop is in the file before it is read. The mixer belongs
        // to this object, so its reference is dead from here on, which is why the fade length was
        // taken earlier.
        audio.reset();

        const std::string bytes = testsupport::ReadFile(file);
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        ASSERT_GT(out.size(), 2u * 1024);
        float loudest = 0, largestStep = 0;
        // Samples of two channels alternate, so a stride of two follows the first channel, and
        // starting at 2 keeps i - 2 in range.
        for (size_t i = 2; i < out.size(); i += 2) {
            loudest = std::max(loudest, out[i]);
            largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 2]));
        }
        EXPECT_FLOAT_EQ(loudest, kLevel);
        // A linear fade over n frames moves by kLevel / n a frame: with 100 frames that is 0.005,
        // against 0.5 for a hard cut.
        EXPECT_LE(largestStep, kLevel / fade + 1e-5f) << "a click: the level jumped without a fade";
        EXPECT_EQ(out[out.size() - 2], 0.0f) << "the card stopped while still sounding";
    }
}
