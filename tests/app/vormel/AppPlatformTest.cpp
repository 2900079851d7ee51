#include "app/vormel/AppPlatform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/log/Log.h"

namespace {

// SDL's display-less video driver gives a real window; an audio driver that does not exist is a
// machine without a sound card.
TEST(AppPlatformTest, AWindowWithoutASoundCardStillRunsTheMixOnGameTime) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "none-here", 1);
    eng::LogCapture log;
    AppPlatform platform(PlatformOptions{.title = "test"});
    if (!platform.windowed()) GTEST_SKIP() << "SDL has no dummy video driver here";
    EXPECT_TRUE(log.ContainsSubstring("no sound: ")) << "the sound card was not missing";
    double seconds = 0;
    platform.Run([&](int frames, double elapsed) {
        seconds = elapsed;
        return frames >= 12;
    });
    ASSERT_GT(seconds, 0.1);
    // The stage's loops count on this clock: without it no boundary would ever come.
    EXPECT_NEAR(static_cast<double>(platform.audio().mixer().sampleClock()), seconds * platform.audio().mixer().rate(),
                1.0);
}

}  // namespace
