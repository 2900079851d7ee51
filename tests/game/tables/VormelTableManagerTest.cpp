/*
 * Checks how a table manager loads, indexes and reloads its rows, using a small singleton table.
 * TestTable parses in its constructor, so a test must set the text before its first call to
 * Instance(). TearDown drops the singleton, which makes the next test parse its own text.
 */
#include "game/tables/VormelTableManager.h"

#include <gtest/gtest.h>

#include "tests/game/tables/TestRows.h"
#include "tests/support/TableTexts.h"

namespace {

class TestTable : public VormelTableManager<TestRow, TestTable> {
public:
    std::string TableName() const override { return "testTable"; }
    const std::vector<Row>& rows() const { return mItemArray; }

private:
    friend class Singleton<TestTable>;
    TestTable() { Reload(); }
};

class VormelTableManagerTest : public ::testing::Test {
protected:
    void TearDown() override { TestTable::ResetForTests(); }
    TableTexts texts;
};

TEST_F(VormelTableManagerTest, LaterDuplicateKeyWinsAndKeyZeroIsNotIndexed) {
    // Row 0 stays in the list of four rows but cannot be looked up by key. For key 7 the index
    // ends on "second".
    texts.Set("testTable", "id\tname\n7\tfirst\n0\tzero\n7\tsecond\n3\tthird");
    const auto& table = TestTable::Instance();
    EXPECT_EQ(table.rows().size(), 4u);
    EXPECT_EQ(table.rows()[1]->name, "zero");
    ASSERT_TRUE(table.GetItem(7));
    EXPECT_EQ(table.GetItem(7)->name, "second");
    EXPECT_EQ(table.GetItem(3)->name, "third");
    EXPECT_FALSE(table.GetItem(0));
    EXPECT_FALSE(table.GetItem(99));
}

TEST_F(VormelTableManagerTest, ReloadForgetsALostRow) {
    texts.Set("testTable", "id\tname\n1\ta\n2\tb");
    auto& table = TestTable::Instance();
    const auto kept = table.GetItem(2);
    texts.Set("testTable", "id\tname\n1\ta");
    table.Reload();
    EXPECT_FALSE(table.GetItem(2));
    EXPECT_TRUE(table.GetItem(1));
    EXPECT_EQ(kept->name, "b");  // a row handed out earlier stays valid
}

TEST_F(VormelTableManagerTest, AFailedFirstParseLeavesTheTableUnusable) {
    texts.Set("testTable", "id\nnot a number");
    EXPECT_THROW(TestTable::Instance(), TableError);
    // The text is valid now, yet Instance() still throws: a failed construction is remembered and
    // not tried again.
    texts.Set("testTable", "id\n1");
    EXPECT_THROW(TestTable::Instance(), TableError);
}

TEST_F(VormelTableManagerTest, AFailedReloadKeepsTheRows) {
    texts.Set("testTable", "id\n1");
    auto& table = TestTable::Instance();
    // Without its file the parse throws. The old rows must still be in place then, so they may be
    // replaced after a successful parse and no earlier.
    texts.Remove("testTable");
    EXPECT_THROW(table.Reload(), TableError);
    EXPECT_TRUE(table.GetItem(1));
}

}  // namespace
