/*
 * Feeds short tab-separated texts to the mod, tag, A/B test and ad tables and checks what their
 * singletons return. Each test sets its texts before it first touches a table, since a table reads
 * its text when it is first needed. The A/B and ad lookups follow the app version of the device,
 * which the tests change between calls without loading the table again.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "game/core/GameData.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/AdTable.h"
#include "game/tables/ModTable.h"
#include "game/tables/TagTable.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"

namespace {

class CatalogueTablesTest : public ::testing::Test {
protected:
    // Drops the singletons built from this test's texts, so that the next test loads its own.
    void TearDown() override { testsupport::ResetProcessState(); }
    TableTexts texts;
};

TEST_F(CatalogueTablesTest, ModTableStartsWithModOneAndLoadsTheModAskedFor) {
    // Mod 1 needs a table even though the test is about mod 3, because Instance() loads it first.
    texts.Set("modTable_1", "index\tmodName\tstateMod\tunlockType\n1\tone_a\t0\t0");
    texts.Set("modTable_3",
              "index\tmodName\tstateMod\tunlockType\n"
              "2\tbass_a\t1\t0\n"
              "1\tdrum_a\t0\t1\n"
              "2\tbass_b\t4\t1\n"
              "5\tpad\t0\t0");
    auto& table = ModTable::Instance();
    EXPECT_EQ(table.TableName(), "modTable_1");
    const auto& sounds = table.GetModTableDatas(3);
    EXPECT_EQ(table.TableName(), "modTable_3");
    // The duplicate index keeps the first row's place with the later row's values.
    ASSERT_EQ(sounds.size(), 3u);
    // Joins index and name in iteration order, so one comparison checks both the order and which
    // duplicate's values survived.
    std::vector<std::string> names;
    for (const auto& [index, row] : sounds) names.push_back(std::to_string(index) + ":" + row->modName);
    EXPECT_EQ(names, (std::vector<std::string>{"2:bass_b", "1:drum_a", "5:pad"}));
    EXPECT_EQ((*sounds.Find(2))->unlockType, 1);
}

TEST_F(CatalogueTablesTest, ModTableNeedsModOnesTableWhateverModIsWanted) {
    texts.Set("modTable_3", "index\tmodName\n1\tdrum_a");
    EXPECT_THROW(ModTable::Instance(), TableError);
    // Throws again on the second attempt: the failed first load leaves no instance behind that
    // could go on to load mod 3.
    EXPECT_THROW(ModTable::Instance().GetModTableDatas(3), TableError);
}

TEST_F(CatalogueTablesTest, TagsKeepFileOrder) {
    texts.Set("tagTable", "tagid\ttags\n3\ttag_new\n1\ttag_all\n2\ttag_hot");
    const auto& table = TagTable::Instance();
    std::vector<int> ids;
    for (const auto& [id, row] : table.GetTagTableDatas()) ids.push_back(id);
    // File order, where a container sorted by id would give 1, 2, 3.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(table.GetTagData(2));
    EXPECT_EQ(table.GetTagData(2)->tags, "tag_hot");
    EXPECT_FALSE(table.GetTagData(9));
}

TEST_F(CatalogueTablesTest, ABTestNamesTheTestOfTheRunningVersion) {
    // The row of 1.2.0 ends in a tab, so its ApplyTest cell is empty. Such a version gives
    // nullopt, just like 9.9.9, which has no row.
    texts.Set("abtest_table", "Id\tVer\tApplyTest\n1\t1.0.0\tbigButtons\n2\t1.1.0\tfastLoop\n3\t1.2.0\t");
    eng::Device::SetAppVersion("1.1.0");
    EXPECT_EQ(ABTestTable::Instance().GetABTest(), "fastLoop");
    eng::Device::SetAppVersion("9.9.9");
    EXPECT_EQ(ABTestTable::Instance().GetABTest(), std::nullopt);
    // The version passed in takes the place of the device's, which is still 9.9.9 here.
    EXPECT_EQ(ABTestTable::Instance().GetABTest("1.2.0"), std::nullopt);
}

TEST_F(CatalogueTablesTest, ThePlayersTestGroupIsNamedBeforeAnythingTouchesTheTable) {
    texts.Set("abtest_table", "Id\tVer\tApplyTest\n1\t1.0.0\tloop_hint");
    eng::Device::SetAppVersion("1.0.0");
    // The test never calls ABTestTable::Instance() itself, so the name has to reach GameData
    // through this hook. It is the version and the test joined by an underscore: 1.0.0 and
    // loop_hint.
    ABTestTable::InstallHook();
    EXPECT_EQ(GameData::ABTestName(), "1.0.0_loop_hint");
}

TEST_F(CatalogueTablesTest, AdOfferOfTheRunningVersion) {
    texts.Set("xpromotion",
              "Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n"
              "1\t1.0.0\tTry it\tLine one\\nLine two\tapp_icon\tad_icon\thttps://apps.example/x");
    eng::Device::SetAppVersion("1.0.0");
    const auto offer = AdTable::Instance().GetAdData();
    ASSERT_TRUE(offer);
    // The table text holds a backslash followed by an n, not a line break, and AdTable hands the
    // two characters on unchanged.
    EXPECT_EQ(offer->Content, "Line one\\nLine two");
    EXPECT_EQ(offer->AdUrl, "https://apps.example/x");
    eng::Device::SetAppVersion("2.0.0");
    EXPECT_FALSE(AdTable::Instance().GetAdData());
}

}  // namespace
