/*
 * Stores the player's progress, counters, unlocks and choices as entries of the preferences store,
 * and derives answers such as the language, the test group and the day's play time from them.
 * Nearly every getter supplies a default for a missing entry, so a fresh install needs no setup
 * step. Some getters also write: asking for the test group, the first play date or today's play
 * time may store a new value. SetIsNewUserTag has to run early in the boot, because MainTag's
 * default depends on the flag it sets. The hooks for the test table and the languages may stay
 * empty, and their users then fall back.
 */
#include "game/core/GameData.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/TextUtil.h"
#include "engine/store/Prefs.h"

using eng::Prefs;

bool GameData::IsNewUser = false;
bool GameData::IsANRService = false;
std::optional<eng::DateTime> GameData::ForcusTime;
std::string GameData::CountryCode;
int GameData::ShowRateTime = 0;
// GamePlayTime and GameTime are working copies in memory: GlobalComponent loads them in Start and
// stores them again in OnApplicationQuit, so a process that ends without that call loses what was
// added.
float GameData::GamePlayTime = 0;
float GameData::GameTime = 0;
int GameData::_nativeCnt = 0;
// Both hooks start empty, and calling an empty std::function throws, so test them before each call
// as ABTestName and Language do.
std::function<std::optional<std::string>(const std::string&)> GameData::abTestForVersion;
std::function<const std::vector<std::string>*()> GameData::supportedLanguages;

// Every preference key of the player's data, named once.
namespace key {
// Changing one of these texts makes an existing player's value read as if it had never been
// stored.
constexpr const char* ClickAdItemCnt = "ClickAdItemCnt";
constexpr const char* ClickHomeCnt = "ClickHomeCnt";
constexpr const char* ClickPlayCnt = "ClickPlayCnt";
constexpr const char* ClickSwitchBtnCnt = "ClickSwitchBtnCnt";
constexpr const char* EnterGameCnt = "EnterGameCnt";
constexpr const char* GamePlayDate = "GamePlayDate";
constexpr const char* GamePlayTime = "GamePlayTime";
constexpr const char* GameTotalTime = "GameTotalTime";
constexpr const char* IsNewUserTag = "IsNewUserTag";
constexpr const char* Language = "Language";
constexpr const char* LastNativeIsClick = "LastNativeIsClick";
constexpr const char* LastNativeRevenue = "LastNativeRevenue";
constexpr const char* MainTag = "MainTag";
constexpr const char* ModEnter = "ModEnter";
constexpr const char* OpenMainCnt = "OpenMainCnt";
constexpr const char* ReviewTime = "ReviewTime";
constexpr const char* SetModCnt = "SetModCnt";
constexpr const char* ShowMainCnt = "ShowMainCnt";
constexpr const char* ShowRate = "ShowRate";
constexpr const char* ab_test_name = "ab_test_name";
// With a unit id of "u1" the key is "NativeCount_u1"; the bare key belongs to the empty id.
std::string NativeCount(const std::string& unitId) { return unitId.empty() ? "NativeCount" : "NativeCount_" + unitId; }
// The underscore keeps the two numbers apart: (1, 12) gives "IsUnlockItem1_12" and (11, 2) gives
// "IsUnlockItem11_2".
std::string UnlockItem(int arrayIndex, int index) { return fmt::format("IsUnlockItem{0}_{1}", arrayIndex, index); }
std::string UnlockPlayerItem(int arrayIndex, int index) {
    return fmt::format("IsUnlockPlayerItem{0}_{1}", arrayIndex, index);
}
// A variant pair shares one key: the higher of the two ids.
std::string UnlockModSwitch(int modId, int mod2Id) {
    // Both (3, 7) and (7, 3) give "IsUnlockPlayerItem7", so the argument order does not matter.
    // Without an underscore it cannot meet a key of UnlockPlayerItem.
    return fmt::format("IsUnlockPlayerItem{0}", std::max(modId, mod2Id));
}
}  // namespace key

namespace {

using RandomSource = std::function<int(int, int)>;

int DrawUniform(int minInclusive, int maxInclusive) {
    // Seeded once per process; later draws continue the same sequence. Both bounds can be drawn.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(engine);
}

RandomSource& Random() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    // The reference returned lets SetRandomSource replace it.
    static RandomSource source = DrawUniform;
    return source;
}

std::optional<bool>& SpecialScreenAnswer() {
    // Empty means the screen has not been measured yet, which a plain bool could not tell from
    // "not special".
    static std::optional<bool> answer;
    return answer;
}

// Tall phone screens that get their own slot and palette sizing, as (width, height) in pixels.
constexpr std::array<std::pair<int, int>, 5> kSpecialScreens{
    {{1080, 2400}, {1080, 2412}, {720, 1560}, {720, 1520}, {720, 1640}}};

// Every date rule below takes its time from the engine's clock, so they all move together with it.
eng::DateTime Now() { return eng::Engine::Current().clock().Now(); }

// A count stays at the largest int: one that got there (or a changed store) must not wrap to a
// negative count.
void Raise(const char* key) {
    const int count = Prefs::GetInt(key, 0);
    if (count < std::numeric_limits<int>::max()) Prefs::SetInt(key, count + 1);
}

}  // namespace

void GameData::SetRandomSource(std::function<int(int, int)> source) {
    // An empty function restores the uniform draw, so Random() can be called without a test.
    Random() = source ? std::move(source) : DrawUniform;
}

int GameData::EnterGameCnt() { return Prefs::GetInt(key::EnterGameCnt, 0); }
void GameData::SetEnterGameCnt(int value) { Prefs::SetInt(key::EnterGameCnt, value); }
void GameData::RaiseEnterGameCnt() { Raise(key::EnterGameCnt); }
int GameData::ClickPlayCnt() { return Prefs::GetInt(key::ClickPlayCnt, 0); }
void GameData::SetClickPlayCnt(int value) { Prefs::SetInt(key::ClickPlayCnt, value); }
int GameData::SetModCnt() { return Prefs::GetInt(key::SetModCnt, 0); }
void GameData::SetSetModCnt(int value) { Prefs::SetInt(key::SetModCnt, value); }
void GameData::RaiseSetModCnt() { Raise(key::SetModCnt); }
int GameData::ClickHomeCnt() { return Prefs::GetInt(key::ClickHomeCnt, 0); }
void GameData::SetClickHomeCnt(int value) { Prefs::SetInt(key::ClickHomeCnt, value); }
int GameData::ClickSwitchBtnCnt() { return Prefs::GetInt(key::ClickSwitchBtnCnt, 0); }
void GameData::SetClickSwitchBtnCnt(int value) { Prefs::SetInt(key::ClickSwitchBtnCnt, value); }
int GameData::ShowMainCnt() { return Prefs::GetInt(key::ShowMainCnt, 0); }
void GameData::SetShowMainCnt(int value) { Prefs::SetInt(key::ShowMainCnt, value); }
int GameData::OpenMainCnt() { return Prefs::GetInt(key::OpenMainCnt, 0); }
void GameData::SetOpenMainCnt(int value) { Prefs::SetInt(key::OpenMainCnt, value); }
int GameData::ClickAdItemCnt() { return Prefs::GetInt(key::ClickAdItemCnt, 0); }
void GameData::SetClickAdItemCnt(int value) { Prefs::SetInt(key::ClickAdItemCnt, value); }
// The default is not stored: a player without a chosen tag reads 1 in the first run and 2 in the
// next. Before SetIsNewUserTag has run, IsNewUser is still false and the answer is 2.
int GameData::MainTag() { return Prefs::GetInt(key::MainTag, IsNewUser ? 1 : 2); }
void GameData::SetMainTag(int value) { Prefs::SetInt(key::MainTag, value); }
int GameData::UserRetentionDay() { return GetInt(PrefsType::LastRetentionSendDay, 0); }
void GameData::SetUserRetentionDay(int value) { SetInt(PrefsType::LastRetentionSendDay, value); }
std::string GameData::LastNativeRevenue() { return Prefs::GetString(key::LastNativeRevenue, ""); }
void GameData::SetLastNativeRevenue(const std::string& value) { Prefs::SetString(key::LastNativeRevenue, value); }
int GameData::LastNativeIsClick() { return Prefs::GetInt(key::LastNativeIsClick, 0); }
void GameData::SetLastNativeIsClick(int value) { Prefs::SetInt(key::LastNativeIsClick, value); }
float GameData::GameTotalTime() { return Prefs::GetFloat(key::GameTotalTime, 0); }
void GameData::SetGameTotalTime(float value) { Prefs::SetFloat(key::GameTotalTime, value); }

void GameData::SetIsNewUserTag() {
    // A missing entry reads as 1 and marks the first boot. The 0 is stored at once, so a second
    // call in the same run would find it and clear IsNewUser.
    IsNewUser = Prefs::GetInt(key::IsNewUserTag, 1) == 1;
    if (IsNewUser) Prefs::SetInt(key::IsNewUserTag, 0);
}

// A stored choice is returned as it is, without a look at the supported languages. Otherwise the
// device's language is used if it is offered, else English; this answer is not stored, so it
// follows later changes of the device or the table.
std::string GameData::Language() {
    std::string chosen = Prefs::GetString(key::Language, "");
    if (!chosen.empty()) return chosen;
    eng::SystemLanguage system = eng::Device::systemLanguage();
    // The general Chinese value is turned into the simplified one before its name is looked up
    // among the offered languages.
    if (system == eng::SystemLanguage::Chinese) system = eng::SystemLanguage::ChineseSimplified;
    const std::string candidate = system == eng::SystemLanguage::Unknown ? "English" : eng::SystemLanguageName(system);
    // While no list is available the answer is English, so a call before the localization table
    // has loaded can differ from a later one.
    const std::vector<std::string>* offered = supportedLanguages ? supportedLanguages() : nullptr;
    if (offered && std::find(offered->begin(), offered->end(), candidate) != offered->end()) return candidate;
    return "English";
}

eng::SystemLanguage GameData::SystemLanguage() {
    const std::string name = Language();
    const eng::SystemLanguage language = eng::SystemLanguageFromName(name);
    // Unknown is accepted only for the text "Unknown" itself; for any other text it means that the
    // name was not recognised.
    if (language == eng::SystemLanguage::Unknown && name != "Unknown")
        throw std::invalid_argument("not a system language: " + name);
    return language;
}

bool GameData::IsSpecialScreen() {
    auto& answer = SpecialScreenAnswer();
    if (!answer) {
        // Width and height must match in this order: 1080 by 2400 is found, 2400 by 1080 is not.
        // The first answer is kept for the run, even if the reported size changes later.
        const std::pair<int, int> screen{eng::Device::screenWidth(), eng::Device::screenHeight()};
        answer = std::find(kSpecialScreens.begin(), kSpecialScreens.end(), screen) != kSpecialScreens.end();
    }
    return *answer;
}

bool GameData::IsSpecialCountry() {
    // Goes by the device's language, not by Language(), so a choice made in the game does not
    // change the answer.
    const eng::SystemLanguage language = eng::Device::systemLanguage();
    return language == eng::SystemLanguage::Turkish || language == eng::SystemLanguage::Vietnamese;
}

std::string GameData::ABTestName() {
    const std::string version = eng::Device::appVersion();
    std::string stored = Prefs::GetString(key::ab_test_name, "");
    if (stored.empty()) {
        // Draws of 51 to 99 give "_B" and 0 to 50 give "_A". The text keeps the version of the day
        // it was drawn: a group drawn in version 1.2 as "1.2_A" stays so after an update.
        stored = version + (Random()(0, 99) > 50 ? "_B" : "_A");
        Prefs::SetString(key::ab_test_name, stored);
    }
    // A test named by the table wins over the stored group but does not replace it, so the
    // player's own group returns when the table names none.
    if (abTestForVersion)
        if (std::optional<std::string> test = abTestForVersion(version)) return version + "_" + *test;
    return stored;
}

int GameData::MemoryRam() { return eng::Device::systemMemorySize(); }

eng::DateTime GameData::UserFirstGamePlayedDate() {
    // The first call fixes the date, so even a plain read can write to the store.
    std::string text = GetString(PrefsType::UserFirstGamePlayedDate, "");
    if (text.empty()) {
        text = Now().ToIsoDate();
        SetString(PrefsType::UserFirstGamePlayedDate, text);
    }
    if (std::optional<eng::DateTime> date = eng::DateTime::ParseIsoDate(text)) return *date;
    // Text that cannot be read is replaced by the present date, so the days since the first play
    // count from now on.
    const eng::DateTime now = Now();
    SetString(PrefsType::UserFirstGamePlayedDate, now.ToIsoDate());
    return now;
}

void GameData::SetUserFirstGamePlayedDate(eng::DateTime date) {
    SetString(PrefsType::UserFirstGamePlayedDate, date.ToIsoDate());
}

void GameData::UpdateLastGamePlayed() {
    // The cast drops the fraction: 1.9 days count as 1. If the clock was set back, fewer days come
    // out and the stored number stays.
    const int days = static_cast<int>(Now().TotalDaysSince(UserFirstGamePlayedDate()));
    if (UserRetentionDay() < days) SetUserRetentionDay(days);
}

int64_t GameData::ReviewTime() {
    // An int entry could not hold 64-bit ticks, so they are kept as decimal text; a missing entry
    // reads as 0.
    const std::string text = Prefs::GetString(key::ReviewTime, "0");
    const auto ticks = eng::ParseWhole<int64_t>(text);
    if (!ticks) throw std::invalid_argument("ReviewTime is not a number: " + text);
    return *ticks;
}

void GameData::SetReviewTime(int64_t ticks) { Prefs::SetString(key::ReviewTime, std::to_string(ticks)); }
// A missing entry counts as true, so this holds until SetIsShowRate(false) is called.
bool GameData::IsShowRate() { return Prefs::GetInt(key::ShowRate, 1) == 1; }
void GameData::SetIsShowRate(bool value) { Prefs::SetInt(key::ShowRate, value ? 1 : 0); }

float GameData::GamePlayTotalTime() {
    // With no stored day, 1 January 2000 stands in, which is before today and so takes the new-day
    // path below.
    const std::string text = Prefs::GetString(key::GamePlayDate, eng::DateTime::FromParts(2000, 1, 1).ToShortDate());
    const eng::DateTime today = Now().Date();
    // An unreadable day counts as an old one, so the clock restarts instead of failing every run.
    const std::optional<eng::DateTime> day = eng::DateTime::ParseShortDate(text);
    // With 340 seconds stored yesterday, the first call today stores today's date and returns 0;
    // later calls today leave the time alone. A stored day after today, as when the clock was set
    // back, keeps its time.
    if (!day || *day < today) {
        Prefs::SetString(key::GamePlayDate, today.ToShortDate());
        Prefs::SetFloat(key::GamePlayTime, 0);
    }
    return Prefs::GetFloat(key::GamePlayTime, 0);
}

// Leaves the stored day as it is, so the seconds count for the day that GamePlayTotalTime last
// wrote.
void GameData::SetGamePlayTotalTime(float seconds) { Prefs::SetFloat(key::GamePlayTime, seconds); }

int GameData::GetNativeCnt(const std::string& unitId) { return Prefs::GetInt(key::NativeCount(unitId), 0); }

// Raises only the entry of the given id and returns its new count; the bare "NativeCount" entry
// moves only for an empty id.
int GameData::NativeCntAdd(const std::string& unitId) {
    const int n = GetNativeCnt(unitId) + 1;
    _nativeCnt = n;
    Prefs::SetInt(key::NativeCount(unitId), n);
    return n;
}

void GameData::UnlockItem(int arrayIndex, int index) { Prefs::SetInt(key::UnlockItem(arrayIndex, index), 1); }
bool GameData::GetIsUnlockItem(int arrayIndex, int index) {
    return Prefs::GetInt(key::UnlockItem(arrayIndex, index), 0) == 1;
}
void GameData::UnlockPlayerItem(int arrayIndex, int index) {
    Prefs::SetInt(key::UnlockPlayerItem(arrayIndex, index), 1);
}
bool GameData::GetIsUnlockPlayerItem(int arrayIndex, int index) {
    return Prefs::GetInt(key::UnlockPlayerItem(arrayIndex, index), 0) == 1;
}
void GameData::UnlockModSwitch(int modId, int mod2Id) { Prefs::SetInt(key::UnlockModSwitch(modId, mod2Id), 1); }
bool GameData::GetIsUnlockModSwitch(int modId, int mod2Id) {
    return Prefs::GetInt(key::UnlockModSwitch(modId, mod2Id), 0) == 1;
}

void GameData::SetModEnter(int modId) {
    const std::string entered = Prefs::GetString(key::ModEnter, "");
    // Each id is followed by a comma, so entering 3 and then 12 stores "3,12,". An id already in
    // the list is not added again, which keeps the text from growing with every visit.
    if (!eng::ListHolds(entered, std::to_string(modId)))
        Prefs::SetString(key::ModEnter, entered + std::to_string(modId) + ",");
}

bool GameData::GetIsModEnter(int modId) {
    return eng::ListHolds(Prefs::GetString(key::ModEnter, ""), std::to_string(modId));
}

std::string GameData::GetString(PrefsType key, const std::string& defaultValue) {
    return Prefs::GetString(PrefsTypeName(key), defaultValue);
}
void GameData::SetString(PrefsType key, const std::string& value) { Prefs::SetString(PrefsTypeName(key), value); }
int GameData::GetInt(PrefsType key, int defaultValue) { return Prefs::GetInt(PrefsTypeName(key), defaultValue); }
void GameData::SetInt(PrefsType key, int value) { Prefs::SetInt(PrefsTypeName(key), value); }

// The preferences store is not touched, so stored progress outlives this call as it would a
// restart.
void GameData::ResetForTests() {
    IsNewUser = false;
    IsANRService = false;
    ForcusTime.reset();
    CountryCode.clear();
    ShowRateTime = 0;
    GamePlayTime = 0;
    GameTime = 0;
    _nativeCnt = 0;
    abTestForVersion = nullptr;
    supportedLanguages = nullptr;
    SetRandomSource(nullptr);
    // Without this, the next test would still see the screen size measured by the one before.
    SpecialScreenAnswer().reset();
}
