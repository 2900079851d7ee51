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

// Settings that leave the packaged tables unreadable end the boot with the name of the first table
// it could not read, instead of a full bar and no word.
TEST_F(GameRunTest, SettingsThatLeaveTheTablesUnreadableEndTheBootWithTheTablesName) {
    const std::string shipped = ReadFile(_config);
    std::string wrongKey = shipped;
    const std::string key = R"(table_key = "demokey1")";
    ASSERT_NE(wrongKey.find(key), std::string::npos);
    wrongKey.replace(wrongKey.find(key), key.size(), R"(table_key = "wrongkey")");
    for (const std::string& settings : {wrongKey, std::string()}) {
        SCOPED_TRACE(settings.empty() ? "an empty settings file" : "a wrong table key");
        WriteFile(_config, settings);
        ASSERT_EQ(Game({"--seconds", "13"}), 0) << Output();
        EXPECT_TRUE(Said("boot cannot complete: a table could not be read: ")) << Output();
        EXPECT_FALSE(Said(kHomeOpened)) << Output();
    }
}

}  // namespace
