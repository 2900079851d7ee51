/*
 * Checks which screen size eng::Device reports once an AppPlatform exists, with and without a
 * window. That size and the preference store are shared by the whole process, so the fixture sets
 * 1080 x 1920 before each test, then closes the store and restores the size afterwards. Platforms
 * are built in inner blocks where the next step depends on the previous one being destroyed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/vormel/AppPlatform.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "tests/support/TempDir.h"

namespace {

eng::PixelSize Screen() { return {eng::Device::screenWidth(), eng::Device::screenHeight()}; }

class AppPlatformScreenTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Device::SetScreenSize(1080, 1920); }
    void TearDown() override {
        eng::Prefs::Close();
        eng::Device::SetScreenSize(1080, 1920);
    }
};

TEST_F(AppPlatformScreenTest, HeadlessRunsKeepTheDesignScreenUnlessAskedForAnother) {
    {
        AppPlatform platform(PlatformOptions{.headless = true, .title = "test"});
        EXPECT_EQ(Screen(), (eng::PixelSize{1080, 1920}));
    }
    AppPlatform platform(
        PlatformOptions{.headless = true, .drawHeadless = true, .size = eng::PixelSize{720, 1280}, .title = "test"});
    EXPECT_EQ(Screen(), (eng::PixelSize{720, 1280}));
    ASSERT_NE(platform.render(), nullptr);
    platform.render()->RenderFrame();
    const auto frame = platform.render()->backend().ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 720);
    EXPECT_EQ(frame->height(), 1280);
}

// SDL's display-less driver has a 1024 x 768 display. The size a window closes at is where the
// next one opens, through the player's preferences; the game's screen is the 9:16 area inside it.
TEST_F(AppPlatformScreenTest, TheWindowOpensNextTimeAtTheSizeItClosedAt) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "none-here", 1);
    testsupport::TempDir dir;
    eng::Prefs::Open(dir / "prefs.db");
    {
        AppPlatform first(PlatformOptions{.title = "test"});
        if (!first.windowed()) GTEST_SKIP() << "SDL has no dummy video driver here";
        EXPECT_EQ(Screen(), (eng::PixelSize{396, 704})) << "nothing kept yet: the largest window the display holds";
    }
    // Read after the block ends, because closing the platform is what stores the window size. 704
    // high at 9:16 gives 704 * 9 / 16 = 396 wide.
    EXPECT_EQ(eng::Prefs::GetInt("desktop.window_width"), 396);
    EXPECT_EQ(eng::Prefs::GetInt("desktop.window_height"), 704);
    eng::Device::SetScreenSize(1080, 1920);
    { AppPlatform asked(PlatformOptions{.size = eng::PixelSize{900, 600}, .title = "test"}); }
    // Puts back a size neither window produced, so the last check can't pass on a leftover value.
    // The next platform is given no size and must find 900 x 600 in the preferences: 600 * 9 / 16
    // = 337.5, expected as 338.
    eng::Device::SetScreenSize(1080, 1920);
    AppPlatform again(PlatformOptions{.title = "test"});
    EXPECT_EQ(Screen(), (eng::PixelSize{338, 600})) << "a 900 x 600 window, bars at its sides";
}

}  // namespace
