/*
 * Exercises the game's persistent values through a real preference store in a temporary folder,
 * with a hand-set clock and device. Most tests write through GameData and read the raw key, or the
 * other way round, so key names and stored formats are pinned as well as values. Resetting
 * GameData while the store stays open stands for a restart of the app: in-memory state goes,
 * stored keys remain. The fixed start is 10 March 2024, 14:30, with app version 1.4.2 and English
 * as the system language.
 */
#include "game/core/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/store/Prefs.h"
#include "tests/support/TempDir.h"

using eng::DateTime;
using eng::Prefs;

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Open(_temp / "prefs.db");
        auto clock = std::make_unique<eng::ManualClock>(DateTime::FromParts(2024, 3, 10, 14, 30));
        // The engine takes ownership of the clock. The raw pointer stays behind so that tests can
        // move time, and is valid only while the engine holds this clock.
        _clock = clock.get();
        _engine.SetClock(std::move(clock));
        GameData::ResetForTests();
        // Saved before the version and language are overwritten below, so that TearDown can
        // restore the real values.
        _device = {eng::Device::screenWidth(), eng::Device::screenHeight(), eng::Device::systemLanguage(),
                   eng::Device::appVersion()};
        eng::Device::SetAppVersion("1.4.2");
        eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
    }
    void TearDown() override {
        GameData::ResetForTests();
        // The store is closed here, before the temporary folder is destroyed along with the
        // fixture's members.
        Prefs::Close();
        eng::Device::SetScreenSize(_device.width, _device.height);
        eng::Device::SetSystemLanguage(_device.language);
        eng::Device::SetAppVersion(_device.version);
    }

    // The device is process-wide: what a case changes is put back.
    struct DeviceState {
        int width = 0, height = 0;
        eng::SystemLanguage language = eng::SystemLanguage::English;
        std::string version;
    } _device;

    testsupport::TempDir _temp;
    eng::Engine _engine;
    eng::ManualClock* _clock = nullptr;
};

}  // namespace

TEST_F(GameDataTest, FirstRunIsNewUserWithTagOneThenLaterRunsUseTagTwo) {
    GameData::SetIsNewUserTag();
    EXPECT_TRUE(GameData::IsNewUser);
    EXPECT_EQ(GameData::MainTag(), 1);
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(Prefs::GetInt("IsNewUserTag", -1), 0);

    GameData::ResetForTests();  // the next start of the app
    GameData::SetIsNewUserTag();
    EXPECT_FALSE(GameData::IsNewUser);
    EXPECT_EQ(GameData::MainTag(), 2);
    GameData::SetMainTag(5);
    EXPECT_EQ(Prefs::GetInt("MainTag"), 5);
}

TEST_F(GameDataTest, IntPropertiesUseTheirStoredKeys) {
    // Getter and setter are plain function pointers, so one loop can check all the counters
    // against their keys.
    struct Case {
        const char* key;
        int (*get)();
        void (*set)(int);
    };
    const std::vector<Case> cases = {
        {"EnterGameCnt", GameData::EnterGameCnt, GameData::SetEnterGameCnt},
        {"ClickPlayCnt", GameData::ClickPlayCnt, GameData::SetClickPlayCnt},
        {"SetModCnt", GameData::SetModCnt, GameData::SetSetModCnt},
        {"ClickHomeCnt", GameData::ClickHomeCnt, GameData::SetClickHomeCnt},
        {"ClickSwitchBtnCnt", GameData::ClickSwitchBtnCnt, GameData::SetClickSwitchBtnCnt},
        {"ShowMainCnt", GameData::ShowMainCnt, GameData::SetShowMainCnt},
        {"OpenMainCnt", GameData::OpenMainCnt, GameData::SetOpenMainCnt},
        {"ClickAdItemCnt", GameData::ClickAdItemCnt, GameData::SetClickAdItemCnt},
        {"LastRetentionSendDay", GameData::UserRetentionDay, GameData::SetUserRetentionDay},
        {"LastNativeIsClick", GameData::LastNativeIsClick, GameData::SetLastNativeIsClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(), 0);
        c.set(7);
        EXPECT_EQ(Prefs::GetInt(c.key), 7);
        // Writing the key behind the setter's back shows that the getter reads the store and not a
        // remembered 7.
        Prefs::SetInt(c.key, 9);
        EXPECT_EQ(c.get(), 9);
    }
    GameData::SetGameTotalTime(12.5f);
    EXPECT_EQ(Prefs::GetFloat("GameTotalTime"), 12.5f);
    GameData::SetLastNativeRevenue("0.0042");
    EXPECT_EQ(Prefs::GetString("LastNativeRevenue"), "0.0042");
    // With no stored value the answer is true. False is stored as 0, which the default of -1
    // separates from a missing key.
    EXPECT_TRUE(GameData::IsShowRate());
    GameData::SetIsShowRate(false);
    EXPECT_EQ(Prefs::GetInt("ShowRate", -1), 0);
}

// Entered ids are kept as one string with a comma after each id, and entering an id twice adds it
// once. With "12," stored, a plain text search would find "1", and even "2,", so the lookup has to
// compare whole ids.
TEST_F(GameDataTest, ModEnterMatchesWholeIdsOnly) {
    GameData::SetModEnter(12);
    GameData::SetModEnter(12);
    EXPECT_EQ(Prefs::GetString("ModEnter"), "12,");
    EXPECT_TRUE(GameData::GetIsModEnter(12));
    EXPECT_FALSE(GameData::GetIsModEnter(1));
    EXPECT_FALSE(GameData::GetIsModEnter(2));

    GameData::SetModEnter(1);
    EXPECT_EQ(Prefs::GetString("ModEnter"), "12,1,");
    EXPECT_TRUE(GameData::GetIsModEnter(1));
}

TEST_F(GameDataTest, UnlockKeysAndSharedModSwitch) {
    GameData::UnlockModSwitch(7, 12);
    EXPECT_EQ(Prefs::GetInt("IsUnlockPlayerItem12"), 1);
    EXPECT_TRUE(GameData::GetIsUnlockModSwitch(7, 12));
    // The single key for 12 answers for the pair in either order, while 7 paired with 11 stays
    // locked.
    EXPECT_TRUE(GameData::GetIsUnlockModSwitch(12, 7));
    EXPECT_FALSE(GameData::GetIsUnlockModSwitch(7, 11));

    // "IsUnlockPlayerItem1_2" must not collide with the switch key "IsUnlockPlayerItem12".
    EXPECT_FALSE(GameData::GetIsUnlockPlayerItem(1, 2));
    GameData::UnlockPlayerItem(1, 2);
    EXPECT_EQ(Prefs::GetInt("IsUnlockPlayerItem1_2"), 1);
    EXPECT_TRUE(GameData::GetIsUnlockPlayerItem(1, 2));

    GameData::UnlockItem(3, 4);
    EXPECT_EQ(Prefs::GetInt("IsUnlockItem3_4"), 1);
    EXPECT_TRUE(GameData::GetIsUnlockItem(3, 4));
    // Here the order of the two numbers matters: 3_4 and 4_3 are different keys.
    EXPECT_FALSE(GameData::GetIsUnlockItem(4, 3));
}

// The draw is from 0 to 99 with both ends included. Draws 0 to 50 give group A and 51 to 99 give
// group B, so A gets 51 of the 100 values. The cases sit on both sides of the split and at both
// ends.
TEST_F(GameDataTest, AbGroupDrawnOnceAndSplitAboveFifty) {
    struct Case {
        int draw;
        const char* group;
    };
    for (const Case& c : {Case{0, "1.4.2_A"}, Case{50, "1.4.2_A"}, Case{51, "1.4.2_B"}, Case{99, "1.4.2_B"}}) {
        SCOPED_TRACE(c.draw);
        // Without the stored group the next call has to draw again, which gives each case a fresh
        // start.
        Prefs::DeleteKey("ab_test_name");
        int draws = 0;
        GameData::SetRandomSource([&](int lo, int hi) {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 99);
            ++draws;
            return c.draw;
        });
        EXPECT_EQ(GameData::ABTestName(), c.group);
        // The second call must return the stored group without drawing, so the count stays at 1.
        EXPECT_EQ(GameData::ABTestName(), c.group);
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(Prefs::GetString("ab_test_name"), c.group);
    }
}

// The table changes the returned name but not the stored one. The draw of 10 stores "1.4.2_A",
// while the caller gets "1.4.2_bigicons" as long as the table knows the running version. Version
// 1.5.0 has no entry, so the stored group comes back with its old version prefix.
TEST_F(GameDataTest, AbTestTableNamesTheGroupForItsVersion) {
    GameData::SetRandomSource([](int, int) { return 10; });
    GameData::abTestForVersion = [](const std::string& version) -> std::optional<std::string> {
        if (version == "1.4.2") return "bigicons";
        return std::nullopt;
    };
    EXPECT_EQ(GameData::ABTestName(), "1.4.2_bigicons");
    EXPECT_EQ(Prefs::GetString("ab_test_name"), "1.4.2_A");

    eng::Device::SetAppVersion("1.5.0");
    EXPECT_EQ(GameData::ABTestName(), "1.4.2_A");  // the stored group stays from the first draw
}

// A stored choice wins, even one that is not offered, such as Japanese here. Without one, the
// system language is used if it is in the offered list, and English otherwise, as with German.
// Plain Chinese maps to the offered ChineseSimplified.
TEST_F(GameDataTest, LanguageFollowsStoredChoiceThenOfferedSystemLanguage) {
    const std::vector<std::string> offered = {"English", "French", "ChineseSimplified"};
    eng::Device::SetSystemLanguage(eng::SystemLanguage::French);
    EXPECT_EQ(GameData::Language(), "English");  // list not loaded yet

    // The callback hands out the address of a local list, so it must not be called once this test
    // body has ended.
    GameData::supportedLanguages = [&] { return &offered; };
    EXPECT_EQ(GameData::Language(), "French");
    EXPECT_EQ(GameData::SystemLanguage(), eng::SystemLanguage::French);
    eng::Device::SetSystemLanguage(eng::SystemLanguage::Chinese);
    EXPECT_EQ(GameData::Language(), "ChineseSimplified");
    eng::Device::SetSystemLanguage(eng::SystemLanguage::German);
    EXPECT_EQ(GameData::Language(), "English");

    Prefs::SetString("Language", "Japanese");
    EXPECT_EQ(GameData::Language(), "Japanese");
    Prefs::SetString("Language", "Klingon");
    // A stored name that matches no language throws and does not fall back to English.
    EXPECT_THROW(GameData::SystemLanguage(), std::invalid_argument);
}

// The first answer is remembered until the reset. 720x1560 counts as special, and 1080x1920 still
// reports true because nothing is computed again. After the reset the same 1080x1920 gives false.
TEST_F(GameDataTest, SpecialScreenAnswerIsKeptForTheRun) {
    eng::Device::SetScreenSize(720, 1560);
    EXPECT_TRUE(GameData::IsSpecialScreen());
    eng::Device::SetScreenSize(1080, 1920);
    EXPECT_TRUE(GameData::IsSpecialScreen());

    GameData::ResetForTests();
    EXPECT_FALSE(GameData::IsSpecialScreen());
    eng::Device::SetScreenSize(1560, 720);  // pairs compare width with width
    GameData::ResetForTests();
    EXPECT_FALSE(GameData::IsSpecialScreen());
}

// Reading the play time compares the stored date with the clock. On a new day it starts again from
// 0 and stores that day, so the 95.5 seconds from 31 December are gone five minutes into 1
// January. The date is written as month/day/year without leading zeros.
TEST_F(GameDataTest, PlayTimeOfTheDayRestartsOnTheNewYear) {
    _clock->Set(DateTime::FromParts(2023, 12, 31, 23, 50));
    EXPECT_EQ(GameData::GamePlayTotalTime(), 0);
    EXPECT_EQ(Prefs::GetString("GamePlayDate"), "12/31/2023");
    GameData::SetGamePlayTotalTime(95.5f);
    EXPECT_EQ(GameData::GamePlayTotalTime(), 95.5f);

    _clock->Set(DateTime::FromParts(2024, 1, 1, 0, 5));
    EXPECT_EQ(GameData::GamePlayTotalTime(), 0);
    EXPECT_EQ(Prefs::GetString("GamePlayDate"), "1/1/2024");
}

// The first call stores the install day, and later calls store the days since then. Three days on
// gives 3. Setting the clock back two days would give 1, but the larger stored value is kept.
TEST_F(GameDataTest, RetentionDaysGrowFromInstallDayAndNeverShrink) {
    GameData::UpdateLastGamePlayed();
    EXPECT_EQ(Prefs::GetString("UserFirstGamePlayedDate"), "2024-03-10");
    EXPECT_EQ(GameData::UserRetentionDay(), 0);

    _clock->AdvanceDays(3);
    GameData::UpdateLastGamePlayed();
    EXPECT_EQ(GameData::UserRetentionDay(), 3);

    _clock->AdvanceDays(-2);
    GameData::UpdateLastGamePlayed();
    EXPECT_EQ(GameData::UserRetentionDay(), 3);
}

// A missing date comes back as midnight of the current day, while a malformed one comes back as
// the clock's present moment, 14:30 included.
TEST_F(GameDataTest, FirstPlayDateIsWrittenWhenMissingAndReplacedWhenMalformed) {
    EXPECT_EQ(GameData::UserFirstGamePlayedDate(), DateTime::FromParts(2024, 3, 10));

    // Wrong separators, wrong field order, a day that does not exist and plain words all count as
    // malformed. Each pass overwrites the good date left by the one before.
    for (const char* bad : {"2024/03/01", "03/01/2024", "2024-02-30", "yesterday"}) {
        SCOPED_TRACE(bad);
        Prefs::SetString("UserFirstGamePlayedDate", bad);
        EXPECT_EQ(GameData::UserFirstGamePlayedDate(), _clock->Now());
        EXPECT_EQ(Prefs::GetString("UserFirstGamePlayedDate"), "2024-03-10");
    }

    GameData::SetUserFirstGamePlayedDate(DateTime::FromParts(2023, 7, 4, 18, 0));
    EXPECT_EQ(Prefs::GetString("UserFirstGamePlayedDate"), "2023-07-04");
    // The time of day is not stored, so 18:00 comes back as midnight.
    EXPECT_EQ(GameData::UserFirstGamePlayedDate(), DateTime::FromParts(2023, 7, 4));
}

// The 64-bit tick count is kept as text, and a missing key reads as 0.
TEST_F(GameDataTest, ReviewTimeRoundTripsAsDecimalTicks) {
    EXPECT_EQ(GameData::ReviewTime(), 0);
    const int64_t ticks = DateTime::FromParts(2024, 3, 17, 9, 0).Ticks();
    GameData::SetReviewTime(ticks);
    EXPECT_EQ(Prefs::GetString("ReviewTime"), std::to_string(ticks));
    EXPECT_EQ(GameData::ReviewTime(), ticks);

    // The whole text has to be a number. Accepting the leading digits would turn this into 12.
    Prefs::SetString("ReviewTime", "12abc");
    EXPECT_THROW(GameData::ReviewTime(), std::invalid_argument);
}

// An empty unit id counts under "NativeCount", any other under a key with the id appended. Adding
// to unit7 leaves the overall count alone, so it reaches 2 after three calls. An id without a
// count reads as 0.
TEST_F(GameDataTest, NativeCountsPerUnitAndOverall) {
    EXPECT_EQ(GameData::NativeCntAdd(""), 1);
    EXPECT_EQ(GameData::NativeCntAdd("unit7"), 1);
    EXPECT_EQ(GameData::NativeCntAdd(""), 2);
    EXPECT_EQ(Prefs::GetInt("NativeCount"), 2);
    EXPECT_EQ(Prefs::GetInt("NativeCount_unit7"), 1);
    EXPECT_EQ(GameData::GetNativeCnt("unit7"), 1);
    EXPECT_EQ(GameData::GetNativeCnt("unit8"), 0);
}
