// Settings the game refuses as it starts.
#include <gtest/gtest.h>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

TEST_F(GameRunTest, AnEndlessHideTimeoutIsRefusedAtStartWithItsName) {
    std::string settings = ReadFile(_config);
    const std::string shipped = "hide_timeout_s = 120";
    ASSERT_NE(settings.find(shipped), std::string::npos);
    settings.replace(settings.find(shipped), shipped.size(), "hide_timeout_s = inf");
    WriteFile(_config, settings);
    ASSERT_EQ(Game({"--frames", "2"}), 0) << Output();
    const size_t refused = At(Output(), "Settings: ads.hide_timeout_s must be a number from 1 to 3600, ignored: inf");
    ASSERT_NE(refused, std::string::npos) << Output();
    EXPECT_LT(refused, At(Output(), "starting; data folder")) << "before the game starts";
}

}  // namespace
