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

// Content limits that would switch a time-out off are refused the same way; the game still runs.
TEST_F(GameRunTest, ContentTimeoutsThatDisableTheirLimitAreRefusedAtStartWithTheirNames) {
    std::string settings = ReadFile(_config);
    for (const auto& [shipped, bad] :
         {std::pair<std::string, std::string>{"catalog_timeout = 5", "catalog_timeout = nan"},
          {"request_timeout = 60", "request_timeout = 4294967296"}}) {
        ASSERT_NE(settings.find(shipped), std::string::npos);
        settings.replace(settings.find(shipped), shipped.size(), bad);
    }
    WriteFile(_config, settings);
    ASSERT_EQ(Game({"--frames", "2"}), 0) << Output();
    const size_t started = At(Output(), "starting; data folder");
    for (const char* refusal :
         {"Settings: content.catalog_timeout must be a number from 0.1 to 60, ignored: nan",
          "Settings: content.request_timeout must be a number from 1 to 3600, ignored: 4294967296"}) {
        const size_t refused = At(Output(), refusal);
        ASSERT_NE(refused, std::string::npos) << refusal << "\n" << Output();
        EXPECT_LT(refused, started) << "before the game starts";
    }
}

}  // namespace
