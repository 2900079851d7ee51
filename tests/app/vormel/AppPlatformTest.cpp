#include "app/vormel/AppPlatform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/log/Log.h"

namespace {

constexpr int kFramesToOpenSound = 600;

// SDL's display-less video driver gives a real window; an audio driver that does not exist is a
// machine without a sound card. The card is looked for while the first frames run: the mix
// starts on game time from the frame that knows there is none, and no earlier.
TEST(AppPlatformTest, AWindowWithoutASoundCardStillRunsTheMixOnGameTime) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "none-here", 1);
    eng::LogCapture log;
    AppPlatform platform(PlatformOptions{.title = "test"});
    if (!platform.windowed()) GTEST_SKIP() << "SDL has no dummy video driver here";
    double before = 0, mixStart = -1, seconds = 0;
    int soundFrame = -1;
    platform.Run([&](int frames, double elapsed) {
        if (soundFrame < 0 && log.ContainsSubstring("no sound: ")) {
            soundFrame = frames;
            mixStart = before;
        }
        before = seconds = elapsed;
        return soundFrame >= 0 ? frames >= soundFrame + 12 : frames >= kFramesToOpenSound;
    });
    ASSERT_GE(soundFrame, 0) << "the missing sound card was never noticed";
    ASSERT_GT(seconds - mixStart, 0.1);
    // The stage's loops count on this clock: without it no boundary would ever come.
    EXPECT_NEAR(static_cast<double>(platform.audio().mixer().sampleClock()),
                (seconds - mixStart) * platform.audio().mixer().rate(), 1.0);
}

// SDL's silent output driver runs a real callback thread.
TEST(AppPlatformTest, ASoundCardOpenedBesideTheFirstFramesPullsTheMix) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::LogCapture log;
    AppPlatform platform(PlatformOptions{.title = "test"});
    if (!platform.windowed()) GTEST_SKIP() << "SDL has no dummy video driver here";
    // Frames come at 60 a second: the card has a few seconds to open and pull.
    platform.Run(
        [&](int frames, double) { return platform.audio().mixer().sampleClock() > 0 || frames >= kFramesToOpenSound; });
    EXPECT_TRUE(log.ContainsSubstring("audio output dummy"));
    EXPECT_FALSE(log.ContainsSubstring("no sound: "));
    EXPECT_GT(platform.audio().mixer().sampleClock(), 0) << "the card never pulled";
}

}  // namespace
