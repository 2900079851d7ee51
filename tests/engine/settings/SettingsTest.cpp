/*
 * Loads TOML text into the static Settings store and checks reading by dotted key, overriding,
 * validation and the search for the settings file. The store is shared by the whole process, so
 * every test that fills it has to leave it empty for the next: the fixture does this in TearDown,
 * and the plain tests that load successfully call Clear themselves. Tests about warnings hold a
 * LogCapture while the call runs and compare both the text and the number of lines.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using eng::Settings;

namespace {

// The values are chosen for reads across types: retries is an integer, timeout a float, and mixed
// is an array whose elements differ in type.
constexpr const char* kSample = R"(
[app]
version = "1.0.0"
[content]
table_key = "demokey1"
retries = 3
timeout = 2.5
[host]
first_install = true
languages = ["English", "中文"]
mixed = ["a", 1]
)";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::LoadFromString(kSample); }
    void TearDown() override { Settings::Clear(); }
};

}  // namespace

TEST_F(SettingsTest, DottedKeysReadEachType) {
    EXPECT_EQ(Settings::GetString("app.version"), "1.0.0");
    EXPECT_EQ(Settings::GetInt("content.retries"), 3);
    EXPECT_EQ(Settings::GetDouble("content.timeout"), 2.5);
    // An integer may be read as a double, 3 as 3.0. The other way round is refused: see timeout
    // read with GetInt in the next test.
    EXPECT_EQ(Settings::GetDouble("content.retries"), 3.0);
    EXPECT_TRUE(Settings::GetBool("host.first_install"));
    EXPECT_EQ(Settings::GetStringArray("host.languages"), (std::vector<std::string>{"English", "中文"}));
    // Has is true for a whole table as well as for a single value.
    EXPECT_TRUE(Settings::Has("content"));
    EXPECT_TRUE(Settings::Has("content.table_key"));
    EXPECT_FALSE(Settings::Has("content.missing"));
}

TEST_F(SettingsTest, MissingKeysAndWrongTypesGiveDefaults) {
    EXPECT_EQ(Settings::GetString("app.missing", "d"), "d");
    EXPECT_EQ(Settings::GetString("content.retries", "d"), "d");
    // 2.5 is not cut to 2; a float read as an integer counts as the wrong type and gives the
    // default.
    EXPECT_EQ(Settings::GetInt("content.timeout", -1), -1);
    EXPECT_EQ(Settings::GetInt("app.version", -1), -1);
    EXPECT_EQ(Settings::GetDouble("app.version", -1.5), -1.5);
    EXPECT_TRUE(Settings::GetBool("content.retries", true));
    // One element that is not a string spoils the whole array: the result is empty, not just "a".
    EXPECT_TRUE(Settings::GetStringArray("host.mixed").empty());
    EXPECT_TRUE(Settings::GetStringArray("app.version").empty());
    // The path ends at a table here, and in the next line it runs on through a string. Both give
    // the default instead of throwing.
    EXPECT_EQ(Settings::GetString("app", "d"), "d");
    EXPECT_EQ(Settings::GetString("app.version.deeper", "d"), "d");
}

TEST_F(SettingsTest, SetOverridesAndCreatesTables) {
    Settings::Set("app.version", "2.0.0");
    Settings::Set("host.country", std::string("DE"));
    // The sample has no ads table, so this has to create ads and then fill inside it. The sets
    // that follow must add to that same table, as rate is still read back below.
    Settings::Set("ads.fill.rate", 0.75);
    Settings::Set("ads.delay_ms", 250);
    // 2 to the power of 40 does not fit in 32 bits, so reading it back shows that integers keep 64
    // bits all the way.
    Settings::Set("ads.big", int64_t{1} << 40);
    Settings::Set("host.first_install", false);
    EXPECT_EQ(Settings::GetString("app.version"), "2.0.0");
    EXPECT_EQ(Settings::GetString("host.country"), "DE");
    EXPECT_EQ(Settings::GetDouble("ads.fill.rate"), 0.75);
    EXPECT_EQ(Settings::GetInt("ads.delay_ms"), 250);
    EXPECT_EQ(Settings::GetInt("ads.big"), int64_t{1} << 40);
    // The default is the opposite of the stored value, so false can only come from the store.
    EXPECT_FALSE(Settings::GetBool("host.first_install", true));
    EXPECT_EQ(Settings::GetString("content.table_key"), "demokey1");
}

TEST_F(SettingsTest, ClearForgetsEverything) {
    Settings::Clear();
    EXPECT_FALSE(Settings::Has("app.version"));
}

TEST_F(SettingsTest, MissingSectionsAreWarnedAboutOneByOne) {
    eng::LogCapture log;
    Settings::WarnMissingSections({"app", "content", "links", "analytics"});
    EXPECT_TRUE(log.Contains("Settings: no [links] section; its settings take their defaults"));
    EXPECT_TRUE(log.Contains("Settings: no [analytics] section; its settings take their defaults"));
    // Two lines for four names: app and content are in the sample and must stay silent.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SettingsTest, OnlyWebAddressesAreKeptForFetching) {
    Settings::Set("content.server_url", "file:///etc");
    Settings::Set("content.cdn_url", "https://cdn.example/x");
    Settings::Set("links.country_lookup", "/tmp/country");
    Settings::Set("links.install_country_list", "http://127.0.0.1:1/list");
    // Begun after the sets, so that only what the check itself logs is counted.
    eng::LogCapture log;
    Settings::KeepOnlyWebAddresses(
        {"content.server_url", "content.cdn_url", "links.country_lookup", "links.install_country_list", "links.unset"});
    EXPECT_EQ(Settings::GetString("content.server_url"), "");
    EXPECT_EQ(Settings::GetString("content.cdn_url"), "https://cdn.example/x");
    EXPECT_EQ(Settings::GetString("links.country_lookup"), "");
    EXPECT_EQ(Settings::GetString("links.install_country_list"), "http://127.0.0.1:1/list");
    EXPECT_TRUE(log.Contains("Settings: content.server_url is not an http or https address, ignored: file:///etc"));
    // One line each for server_url and country_lookup. The http and https addresses pass, and
    // links.unset, which has no value, is skipped without a warning.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(SettingsRange, NumbersOutsideTheirRangeAreDroppedWithTheSettingsName) {
    struct Case {
        const char* value;  // as the file writes it
        bool kept;
    };
    // Both ends belong to the range: 1 and 3600.0 stay, 0.5 and 3601 go. nan is false in every
    // comparison, so a check for "below or above" alone would let it through. '120' in quotes is a
    // TOML string and is dropped for its type.
    const Case cases[] = {{"120", true},   {"1", true},     {"3600.0", true},  {"0.5", false},
                          {"0", false},    {"-1", false},   {"nan", false},    {"inf", false},
                          {"-inf", false}, {"3601", false}, {"'120'", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Settings::LoadFromString(std::string("[ads]\nhide_timeout_s = ") + c.value + "\nseed = 7\n");
        eng::LogCapture log;
        Settings::KeepOnlyNumbersWithin("ads.hide_timeout_s", 1, 3600);
        // A key that is not there must add no line, which the count below relies on.
        Settings::KeepOnlyNumbersWithin("ads.absent", 1, 3600);
        EXPECT_EQ(Settings::Has("ads.hide_timeout_s"), c.kept);
        EXPECT_EQ(log.Contains(std::string("Settings: ads.hide_timeout_s must be a number from 1 to 3600, ignored: ") +
                               c.value),
                  !c.kept);
        EXPECT_EQ(log.lines().size(), c.kept ? 0u : 1u);
        EXPECT_EQ(Settings::GetInt("ads.seed"), 7) << "the rest of the section stays";
    }
    // There is no fixture here to empty the shared store.
    Settings::Clear();
}

TEST(SettingsParse, BadTextThrowsWithTheLine) {
    try {
        Settings::LoadFromString("[app]\nversion = \"1.0\"\nbroken = \n");
        // FAIL records the failure and returns from the test, so it does not end up in the catch
        // below.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The key without a value is the third line of the text, counted from 1.
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

TEST(SettingsParse, LoadReportsUnreadableAndBrokenFilesAndKeepsTheOldSettings) {
    testsupport::TempDir temp;
    // Loaded first, so that the two failing loads after it have settings to leave untouched.
    testsupport::WriteFile(temp / "good.toml", "[app]\nversion = \"3.1\"\n");
    testsupport::WriteFile(temp / "bad.toml", "[app]\n\nversion = = 1\n");
    eng::LogCapture capture;

    ASSERT_TRUE(Settings::Load(temp / "good.toml"));
    EXPECT_FALSE(Settings::Load(temp / "missing.toml"));
    EXPECT_TRUE(capture.Contains("Settings: cannot read " + (temp / "missing.toml").string()));
    EXPECT_FALSE(Settings::Load(temp / "bad.toml"));
    EXPECT_TRUE(capture.ContainsSubstring("Settings: cannot parse " + (temp / "bad.toml").string() + " at line 3"));
    EXPECT_EQ(Settings::GetString("app.version"), "3.1");
    Settings::Clear();
}

TEST(SettingsParse, ShippedFileLoads) {
    // Reads the project's own vormel.toml through a path set by the build, so a change to the
    // values checked here has to be made in both places.
    ASSERT_TRUE(Settings::Load(std::filesystem::path(VORMEL_SOURCE_DIR) / "vormel.toml"));
    EXPECT_EQ(Settings::GetString("app.package_id"), "com.vormel.stage");
    EXPECT_EQ(Settings::GetString("content.table_key").size(), 8u);
    EXPECT_EQ(Settings::GetInt("host.screen_height"), 1920);
    EXPECT_FALSE(Settings::GetBool("analytics.enableLog"));
    Settings::Clear();
}

// The files appear from the lowest priority to the highest, so each step shows the new one winning
// over those already there: a folder above the executable, the executable's folder, the data
// folder, then an explicit path.
TEST(SettingsFind, SearchOrder) {
    testsupport::TempDir temp;
    const auto data = temp / "data";
    const auto exe = temp / "repo/build/bin";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(exe);
    testsupport::WriteFile(temp / "repo/vormel.toml", "");
    testsupport::WriteFile(temp / "explicit.toml", "");
    const auto cwd = std::filesystem::current_path();
    // The working folder is searched as well and belongs to the whole process. Moving it keeps a
    // vormel.toml in the folder the tests were started from out of the result; it is put back at
    // the end.
    std::filesystem::current_path(temp.path());  // no vormel.toml here yet

    // The file lies two levels above repo/build/bin.
    EXPECT_EQ(Settings::Find({}, data, exe), (temp / "repo/vormel.toml").lexically_normal());
    testsupport::WriteFile(exe / "vormel.toml", "");
    EXPECT_EQ(Settings::Find({}, data, exe), exe / "vormel.toml");
    testsupport::WriteFile(data / "vormel.toml", "");
    EXPECT_EQ(Settings::Find({}, data, exe), data / "vormel.toml");
    EXPECT_EQ(Settings::Find(temp / "explicit.toml", data, exe), temp / "explicit.toml");
    // An explicit path that does not exist ends the search, although the data folder still holds a
    // file that would match.
    EXPECT_EQ(Settings::Find(temp / "absent.toml", data, exe), std::nullopt);

    EXPECT_EQ(Settings::Find({}, temp / "nothing", temp / "nothing"), std::nullopt);
    testsupport::WriteFile(temp / "vormel.toml", "");
    // The working folder comes last and is answered with a relative path, which holds only while
    // the process stays in that folder.
    EXPECT_EQ(Settings::Find({}, temp / "nothing", temp / "nothing"), std::filesystem::path("vormel.toml"));
    std::filesystem::current_path(cwd);
}
