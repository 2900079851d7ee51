#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/device/Device.h"
#include "game/core/PrefsType.h"

// What the game remembers about the player between runs, kept in the preferences store and
// read or written there on every access, plus a few values that live for one run only.
// The key names and encodings are the on-device format of the player's progress.
class GameData {
public:
    // Run values, reset with every process start.
    static bool IsNewUser;
    static bool IsANRService;
    static std::optional<eng::DateTime> ForcusTime;
    static std::string CountryCode;
    static int ShowRateTime;
    static float GamePlayTime;
    static float GameTime;

    // Set by the A/B-test table once loaded: the test named for an app version, if any.
    static std::function<std::optional<std::string>(const std::string& appVersion)> abTestForVersion;
    // Set by the localization table: its supported languages, or nullptr while not loaded.
    static std::function<const std::vector<std::string>*()> supportedLanguages;
    // The A/B group draw: a whole number in [minInclusive, maxInclusive].
    static void SetRandomSource(std::function<int(int minInclusive, int maxInclusive)> source);

    static int EnterGameCnt();
    static void SetEnterGameCnt(int value);
    // Adds one; a count at the largest int stays there.
    static void RaiseEnterGameCnt();
    static int ClickPlayCnt();
    static void SetClickPlayCnt(int value);
    static int SetModCnt();
    static void SetSetModCnt(int value);
    // Adds one; a count at the largest int stays there.
    static void RaiseSetModCnt();
    static int ClickHomeCnt();
    static void SetClickHomeCnt(int value);
    static int ClickSwitchBtnCnt();
    static void SetClickSwitchBtnCnt(int value);
    static int ShowMainCnt();
    static void SetShowMainCnt(int value);
    static int OpenMainCnt();
    static void SetOpenMainCnt(int value);
    static int ClickAdItemCnt();
    static void SetClickAdItemCnt(int value);
    // 1 in the first run after install, 2 later, until a tag is chosen.
    static int MainTag();
    static void SetMainTag(int value);
    static int UserRetentionDay();
    static void SetUserRetentionDay(int value);
    static std::string LastNativeRevenue();
    static void SetLastNativeRevenue(const std::string& value);
    static int LastNativeIsClick();
    static void SetLastNativeIsClick(int value);
    static float GameTotalTime();
    static void SetGameTotalTime(float value);

    // Once per boot: the first boot after install makes this a new user, for that run only.
    static void SetIsNewUserTag();

    static std::string Language();
    // Throws std::invalid_argument when Language is not an engine system-language name.
    static eng::SystemLanguage SystemLanguage();
    static bool IsSpecialScreen();
    static bool IsSpecialCountry();
    static std::string ABTestName();
    static int MemoryRam();

    static eng::DateTime UserFirstGamePlayedDate();
    static void SetUserFirstGamePlayedDate(eng::DateTime date);
    // Raises UserRetentionDay to the whole days since the first play; never lowers it.
    static void UpdateLastGamePlayed();

    // Throws std::invalid_argument when the stored text is not a number.
    static int64_t ReviewTime();
    static void SetReviewTime(int64_t ticks);
    static bool IsShowRate();
    static void SetIsShowRate(bool value);

    // Today's stage time; a new day starts at 0.
    static float GamePlayTotalTime();
    static void SetGamePlayTotalTime(float seconds);

    // unitId "" counts all ad units.
    static int GetNativeCnt(const std::string& unitId);
    static int NativeCntAdd(const std::string& unitId);

    static void UnlockItem(int arrayIndex, int index);
    static bool GetIsUnlockItem(int arrayIndex, int index);
    static void UnlockPlayerItem(int arrayIndex, int index);
    static bool GetIsUnlockPlayerItem(int arrayIndex, int index);
    // Both mods of a pair share one unlock, keyed by the larger id.
    static void UnlockModSwitch(int modId, int mod2Id);
    static bool GetIsUnlockModSwitch(int modId, int mod2Id);
    static void SetModEnter(int modId);
    static bool GetIsModEnter(int modId);

    static std::string GetString(PrefsType key, const std::string& defaultValue);
    static void SetString(PrefsType key, const std::string& value);
    static int GetInt(PrefsType key, int defaultValue);
    static void SetInt(PrefsType key, int value);

    // A new process as far as GameData knows: run values, cached answers, hooks, draw source.
    static void ResetForTests();

private:
    static int _nativeCnt;
};
