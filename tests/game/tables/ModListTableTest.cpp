/*
 * Checks the order in which mods are listed and which of two lists, general or organic, a player
 * gets. The ordering helpers are tested alone; the rest goes through Run, which imitates a new
 * process on the same device by resetting the singletons while prefs and files stay. The list is
 * chosen when ModListTable is first built, from the network state, the host's install data, the
 * country tables and what earlier runs stored. The tests read the outcome from the table name, the
 * prefs, the user properties and the log.
 */
#include "game/tables/ModListTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/core/GameData.h"
#include "game/core/IUserPropertySink.h"
#include "game/tables/AndroidDataManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace {

using Row = ModListTable::Row;

Row MakeRow(int modID, int p1) {
    auto row = std::make_shared<ModListTableData>();
    row->modID = modID;
    row->p1 = p1;
    return row;
}

std::vector<int> Ids(const std::vector<Row>& rows) {
    std::vector<int> ids;
    for (const Row& row : rows) ids.push_back(row->modID);
    return ids;
}

TEST(ModListOrderTest, ExchangeSortByP1) {
    std::vector<Row> rows{MakeRow(30, 3), MakeRow(10, 1), MakeRow(20, 2)};
    ModListTable::SortByP1(rows);
    EXPECT_EQ(Ids(rows), (std::vector<int>{10, 20, 30}));
    // A(2), C(2), B(1): equal priorities swap places on the way.
    std::vector<Row> ties{MakeRow(1, 2), MakeRow(3, 2), MakeRow(2, 1)};
    // Row 1 is swapped with row 2 across the whole list, which puts it behind row 3. The result is
    // 2, 3, 1, where a stable sort would give 2, 1, 3.
    ModListTable::SortByP1(ties);
    EXPECT_EQ(Ids(ties), (std::vector<int>{2, 3, 1}));
}

TEST(ModListOrderTest, FeaturedFirstRowLeavesFileOrder) {
    const std::vector<Row> rows{MakeRow(1, 1), MakeRow(2, 0), MakeRow(3, 2)};
    // Only one featured row is moved to the front. Here that is row 1, which is first already, so
    // row 3 stays in its place although it is featured too.
    EXPECT_EQ(Ids(ModListTable::DisplayOrder(rows, {rows[0], rows[2]}, {rows[0], rows[2]})),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(ModListTable::DisplayOrder(rows, {}, {})), (std::vector<int>{1, 2, 3}));
}

// Four has the lowest nonzero p1 and is featured before Two. A p1 of 0 means not featured.
constexpr const char* kModMain =
    "SortID\tmodID\tmodName\tp1\n"
    "1\t1\tOne\t0\n"
    "2\t2\tTwo\t2\n"
    "3\t3\tThree\t0\n"
    "4\t4\tFour\t1\n";

// The player data, the host and the tables of one run after another on the same device.
class ModListTableTest : public ::testing::Test {
protected:
    // Stores numbers as text, so that properties of both kinds can be compared in a single map.
    struct Sink : IUserPropertySink {
        void UserSet(const std::string& name, int value) override { values[name] = std::to_string(value); }
        void UserSet(const std::string& name, const std::string& value) override { values[name] = value; }
        std::map<std::string, std::string> values;
    };

    // Paths and prefs point into the test's own directory, which is what lets several runs share
    // one device. The default host is an organic install without a locale country.
    void SetUp() override {
        eng::Paths::Init(dir.path(), dir.path(), dir.path());
        eng::Prefs::Open(dir.path() / "prefs.db");
        IUserPropertySink::SetCurrent(sink);
        texts.Set("modMain", kModMain);
        texts.Set("modMain_o", "modID\tmodName\n7\tOrganic");
        Host(true, "");
    }
    void TearDown() override {
        testsupport::ResetProcessState();
        eng::Settings::Clear();
        eng::Prefs::Close();
        // Run may have left the device offline, so the network state is put back for later tests.
        eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // Only changes the settings. They count from the next Run, which installs the host again.
    void Host(bool organic, const std::string& country) {
        eng::Settings::LoadFromString(std::string("[host]\nfirst_install = true\nreferrer = \"utm_source=friends\"\n") +
                                      "organic = " + (organic ? "true" : "false") + "\ncountry = \"" + country +
                                      "\"\n");
    }

    // A new process: fresh run values and singletons, the host started again, the same prefs.
    std::string Run(bool online, const std::string& ipCountry = "US") {
        // The resets come first because they would wipe the run values set below, and Instance()
        // comes last because building the table makes the choice of list. Anything a run should
        // depend on has to be set between the two.
        ModListTable::ResetForTests();
        AndroidDataManager::ResetForTests();
        GameData::ResetForTests();
        eng::JavaBridge::ResetForTests();
        eng::DesktopHost::Install();
        auto& nations = AndroidDataManager::Instance().nationOrganic;
        nations["US"].organic = 1;
        nations["XX"].organic = 0;
        nations["VN"].organic = 0;
        GameData::CountryCode = ipCountry;
        eng::Device::SetInternetReachability(online ? eng::NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : eng::NetworkReachability::NotReachable);
        // Emptied so that the map shows only what this run reports, which is how a test can tell
        // that a decision was not made again.
        sink->values.clear();
        return ModListTable::Instance().TableName();
    }

    // Gives "unset" for a missing key, because a stored 0 means something else: a decision against
    // the organic list.
    static std::string Pref(const char* key) {
        return eng::Prefs::HasKey(key) ? std::to_string(eng::Prefs::GetInt(key)) : "unset";
    }

    testsupport::TempDir dir;
    TableTexts texts;
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    eng::LogCapture log;
};

TEST_F(ModListTableTest, FeaturedModsComeFirstUntilEntered) {
    Run(false);
    auto& table = ModListTable::Instance();
    // Four has p1 1 and moves to the front, while Two with p1 2 keeps its file position.
    EXPECT_EQ(Ids(table.GetGameTableDatas()), (std::vector<int>{4, 1, 2, 3}));
    table.RemoveP1Mod(table.GetItem(4));
    // With Four entered, Two is the next featured mod and moves up, and Four drops back to its
    // place at the end.
    EXPECT_EQ(Ids(table.GetGameTableDatas()), (std::vector<int>{2, 1, 3, 4}));
    table.RemoveP1Mod(table.GetItem(2));
    // With both entered, the list does not fall back to plain file order: Four is in front again,
    // as at the start.
    EXPECT_EQ(Ids(table.GetGameTableDatas()), (std::vector<int>{4, 1, 2, 3}));
}

TEST_F(ModListTableTest, ModsEnteredInEarlierRunsAreNotFeatured) {
    // Stored before Run, so it has to survive the reset of GameData the way an earlier session's
    // entry would.
    GameData::SetModEnter(4);
    Run(false);
    EXPECT_EQ(Ids(ModListTable::Instance().GetGameTableDatas()), (std::vector<int>{2, 1, 3, 4}));
}

// The first online run decides and stores its answer. Later online runs reuse it without reporting
// properties, and an offline run in between shows the general list without changing what is
// stored.
TEST_F(ModListTableTest, OrganicFirstRunChoosesTheOrganicListForGood) {
    EXPECT_EQ(Run(true), "modMain_o");
    EXPECT_EQ(Pref("GetFirstInstall"), "1");
    EXPECT_EQ(Pref("isOrganicList"), "1");
    EXPECT_TRUE(log.Contains("IP Code start :US"));
    EXPECT_EQ(sink->values, (std::map<std::string, std::string>{
                                {"user_country", "US"}, {"user_source", "utm_source=friends"}, {"isOrganic", "1"}}));
    EXPECT_EQ(ModListTable::Instance().GetItem(7)->modName, "Organic");

    EXPECT_EQ(Run(true), "modMain_o");
    EXPECT_TRUE(sink->values.empty());  // decided once, not asked again
    EXPECT_EQ(Run(false), "modMain");   // offline runs always get the general list
    EXPECT_EQ(Run(true), "modMain_o");
}

// Each case fails one condition for the organic list. A campaign install from the organic country
// US stores GetFirstInstall as 1, while a refusal because of the country stores 0. Without an IP
// country the locale's country, VN here, is checked instead.
TEST_F(ModListTableTest, NonOrganicCountryOrInstallGetsTheGeneralList) {
    struct Case {
        const char* name;
        bool organic;
        std::string ipCountry;
        std::string localeCountry;
        std::string firstInstall;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"campaign install", false, "US", "US", "1", {"IP Code start :US"}},
        {"ip country non-organic", true, "XX", "US", "0", {"IP Code start :XX", "IP Code end isNation = false:XX"}},
        {"locale country non-organic",
         true,
         "",
         "VN",
         "0",
         {"IP Code start :", "Device ID start :VN", "Device Code end isNation = false:VN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an unused device. The prefs are closed before their directory is
        // deleted, and deleting it also removes the host's install marker, so the host reports a
        // first install again.
        eng::Prefs::DeleteAll();
        eng::Prefs::Close();
        std::filesystem::remove_all(dir.path());
        eng::Prefs::Open(dir.path() / "prefs.db");
        Host(c.organic, c.localeCountry);
        // The capture spans all cases, so without this a line from an earlier case could satisfy
        // the check.
        log.Clear();
        EXPECT_EQ(Run(true, c.ipCountry), "modMain");
        EXPECT_EQ(Pref("GetFirstInstall"), c.firstInstall);
        EXPECT_EQ(Pref("isOrganicList"), "0");
        for (const auto& line : c.warnings) EXPECT_TRUE(log.Contains(line)) << line;
        // The reported country is the one that was checked: the IP country if there is one,
        // otherwise the locale's.
        EXPECT_EQ(sink->values["user_country"], c.ipCountry.empty() ? c.localeCountry : c.ipCountry);
    }
}

// Follows one device through an offline first run, two online runs that come too late to count as
// the first, and one where the host reports a first install again.
TEST_F(ModListTableTest, OfflineFirstRunLeavesTheDecisionToTheNextOnlineRun) {
    EXPECT_EQ(Run(false), "modMain");
    EXPECT_EQ(Pref("GetFirstInstall"), "unset");
    EXPECT_EQ(Pref("isOrganicList"), "unset");
    EXPECT_TRUE(sink->values.empty());

    // The host now reports a later run: nothing is stored as decided, so every online run checks again.
    EXPECT_EQ(Run(true), "modMain");
    EXPECT_EQ(Pref("GetFirstInstall"), "unset");
    // The stored 0 is not final, since GetFirstInstall is still unset. That is why the last run
    // can still end up with the organic list.
    EXPECT_EQ(Pref("isOrganicList"), "0");
    EXPECT_EQ(sink->values.count("user_source"), 1u);
    // The country is not reported on such a run, only the source.
    EXPECT_EQ(sink->values.count("user_country"), 0u);
    Run(true);
    EXPECT_EQ(sink->values.count("user_source"), 1u);

    // A host that still reports the first install on the first online run.
    std::filesystem::remove(dir.path() / eng::DesktopHost::kInstallMarker);
    EXPECT_EQ(Run(true), "modMain_o");
    EXPECT_EQ(Pref("GetFirstInstall"), "1");
}

}  // namespace
