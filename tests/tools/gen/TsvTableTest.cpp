/*
 * Tests the reader for tab-separated tables and the mod tables built on it. The first two tests
 * parse text held in memory, to fix how headers, blank cells and errors behave. The last writes a
 * small set of table files to a temporary folder and checks how pairs of mods and cards are told
 * apart.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/TsvTable.h"

using namespace gen;

namespace {

TEST(TsvTableTest, FindsTheNameRowBelowADescriptionAndKeepsEmptyCellsInPlace) {
    // The header is the row that contains the key column "index", so the description row and the
    // blank line above it are passed over. Line endings are mixed on purpose. Row 0 has an empty
    // middle cell, and its last 1 must still land under unlockType.
    const auto t = TsvTable::Parse("ids\tnames\r\n\r\nindex\tmodName\tunlockType\n1\t\t1\n2\tpad\n", "t.txt", "index");
    ASSERT_EQ(t.rowCount(), 2u);
    EXPECT_EQ(t.Int(0, "index"), 1);
    EXPECT_EQ(t.Text(0, "modName"), "");
    EXPECT_EQ(t.Int(0, "unlockType"), 1);
    EXPECT_EQ(t.Text(1, "modName"), "pad");
    EXPECT_EQ(t.Int(1, "unlockType"), 0);  // short row
    // Asking for a column the table lacks gives empty text and no exception.
    EXPECT_EQ(t.Text(1, "missing"), "");
}

TEST(TsvTableTest, ErrorsNameTheFileRowAndColumn) {
    // No row holds the key column, so there is no header to find and parsing itself throws.
    EXPECT_THROW(TsvTable::Parse("a\tb\n1\t2\n", "t.txt", "index"), std::runtime_error);
    const auto t = TsvTable::Parse("index\tloopTime\n1\tfast\n", "t.txt", "index");
    try {
        t.Float(0, "loopTime");
        FAIL();
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("t.txt"), std::string::npos) << what;
        // Rows are asked for from 0 but reported from 1, so data row 0 appears as "row 1".
        EXPECT_NE(what.find("row 1"), std::string::npos) << what;
        EXPECT_NE(what.find("loopTime"), std::string::npos) << what;
    }
}

TEST(DemoTablesTest, PairsShareTheSmallerIdsAtlasAndCardsAreNoMods) {
    testsupport::TempDir dir;
    // Mod 7 is listed before its partner 3, so taking the first one listed instead of the smaller
    // id would fail. Mod 5 has no partner, and 10002 is a card.
    testsupport::WriteFile(dir / "modMain.txt",
                           "modID\tmodCover\tloopTime\tmod2ID\tdefaultType\n"
                           "7\tc7\t4.8\t3\t0\n3\tc3\t4.8\t7\t1\n5\tc5\t4.8\t0\t0\n10002\tcard\t0\t0\t0\n");
    // The card gets no sound table, so loading must not ask for one.
    for (int id : {3, 5, 7})
        testsupport::WriteFile(dir / ("modTable_" + std::to_string(id) + ".txt"),
                               "index\tmodName\n1\ts" + std::to_string(id) + "\n");
    const auto tables = DemoTables::Load(dir.path());
    ASSERT_EQ(tables.mods().size(), 3u);
    struct Case {
        int id, atlas;
        bool alternate;
    };
    // Mods 3 and 7 both use atlas 3, the smaller id, and only 7 counts as the alternate. Mod 5
    // keeps its own atlas.
    for (const Case& c : {Case{3, 3, false}, Case{7, 3, true}, Case{5, 5, false}}) {
        const ModEntry* m = tables.Find(c.id);
        ASSERT_NE(m, nullptr) << c.id;
        EXPECT_EQ(m->AtlasNumber(), c.atlas) << c.id;
        EXPECT_EQ(m->IsAlternate(), c.alternate) << c.id;
        EXPECT_EQ(m->sounds.at(0).name, "s" + std::to_string(c.id));
    }
    EXPECT_EQ(tables.Find(10002), nullptr);
    EXPECT_EQ(tables.cardCovers(), std::vector<std::string>{"card"});
    EXPECT_EQ(tables.Find(3)->defaultType, 1);
}

}  // namespace
