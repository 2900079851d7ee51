/*
 * Runs whole tables through the parser and checks the rows, or the exception and the log lines.
 * Most tests store a text under a table name in texts and parse by that name, into TestRow or into
 * a grid of strings. The entry points read their input differently: Parse expects the header on
 * the first line, ParseValue takes the text itself with a description line before the header, and
 * ParseTable skips its first line and converts no types. They also differ in failure, since Parse
 * throws for a missing table where the other two can answer with an empty optional.
 */
#include "game/tables/TableParser.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "tests/game/tables/TestRows.h"
#include "tests/support/TableTexts.h"

namespace {

// Both members are made anew for each test, so neither table texts nor captured log lines carry
// over to the next one.
class TableParserTest : public ::testing::Test {
protected:
    TableTexts texts;
    eng::LogCapture log;
};

TEST_F(TableParserTest, WindowsLineEndsAndBlankLinesParseLikeLineFeeds) {
    texts.Set("unix", "id\tname\n1\ta\n2\tb");
    // The leading blank line must not be taken for the header, and the blank lines in the middle
    // must not become rows.
    texts.Set("windows", "\r\nid\tname\r\n1\ta\r\n\r\n\n2\tb\r\n");
    for (const char* table : {"unix", "windows"}) {
        const auto rows = TableParser::Parse<TestRow>(table);
        ASSERT_EQ(rows.size(), 2u) << table;
        EXPECT_EQ(rows[0].id, 1);
        EXPECT_EQ(rows[0].name, "a");
        EXPECT_EQ(rows[1].id, 2);
        EXPECT_EQ(rows[1].name, "b");
    }
}

// Empty header cells are dropped before counting, data cells are not.
TEST_F(TableParserTest, EmptyHeaderCellShiftsLaterColumns) {
    // The header shrinks to id and name, columns 0 and 1, while the data line keeps its three
    // cells. So name reads "x", and "y" has no column.
    texts.Set("t", "id\t\tname\n5\tx\ty");
    const auto rows = TableParser::Parse<TestRow>("t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[0].name, "x");
}

TEST_F(TableParserTest, UnknownColumnIsReadByNobody) {
    // A named but unknown column keeps its place, so the empty cell under gap is counted and name
    // still reads "x". Names match by case: "Name" does not overwrite name with "ignored".
    texts.Set("t", "id\tgap\tname\tName\n5\t\tx\tignored");
    const auto rows = TableParser::Parse<TestRow>("t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[0].name, "x");
}

TEST_F(TableParserTest, ShortRowsAndEmptyCellsKeepConstructedValues) {
    // An empty cell is no error here, although TableCell::ToSingle("") throws: the field keeps the
    // initial value from TestRow. A line that ends early, such as "4", leaves its remaining fields
    // alone in the same way.
    texts.Set("t",
              "id\tname\tspeed\tweight\tlevel\tmood\n"
              "3\t\t1,250.5\t2.25\t7\tWild\n"
              "4\n"
              "5\tq\t\t\t\t1");
    const auto rows = TableParser::Parse<TestRow>("t");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "");
    EXPECT_FLOAT_EQ(rows[0].speed, 1250.5f);
    EXPECT_DOUBLE_EQ(rows[0].weight, 2.25);
    EXPECT_EQ(rows[0].level, 7);
    EXPECT_EQ(rows[0].mood, Mood::Wild);
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[1].speed, 0.0f);
    EXPECT_EQ(rows[1].mood, Mood::Calm);
    EXPECT_EQ(rows[2].name, "q");
    EXPECT_EQ(rows[2].mood, Mood::Happy);
}

TEST_F(TableParserTest, IntCellTwoPointZeroStoresTwo) {
    texts.Set("t", "id\n2.0");
    EXPECT_EQ(TableParser::Parse<TestRow>("t").at(0).id, 2);
}

TEST_F(TableParserTest, BadCellLogsWhereItIsAndFailsTheTable) {
    // The row before the bad one is valid, yet the caller gets no partial result, because one bad
    // cell fails the whole table.
    texts.Set("t", "name\tid\nok\t1\nfine\t2.5");
    try {
        TableParser::Parse<TestRow>("t");
        FAIL() << "expected a TableError";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "表格文件行数错误：t");
    }
    EXPECT_TRUE(log.Contains("'2.5' is not a valid Int32"));
    // Row and column count from 1 and the header is row 1, so the second data line is row 3.
    EXPECT_TRUE(log.Contains("ParseError: Row=3 Column=2 Name=id Want=Int32 Get=2.5"));
    EXPECT_TRUE(log.Contains("表格文件行数错误：t"));
}

TEST_F(TableParserTest, EnumerationsByExactNameOrNumber) {
    // A number is matched to the enumerator's value and may have spaces around it: " 0 " is Calm
    // and "2" is Wild.
    texts.Set("ok", "mood\nHappy\n2\n 0 ");
    const auto rows = TableParser::Parse<TestRow>("ok");
    EXPECT_EQ(rows.at(0).mood, Mood::Happy);
    EXPECT_EQ(rows.at(1).mood, Mood::Wild);
    EXPECT_EQ(rows.at(2).mood, Mood::Calm);
    texts.Set("bad", "mood\nhappy");
    EXPECT_THROW(TableParser::Parse<TestRow>("bad"), TableError);
    // Want=Mood is the type name that TestRow::Fields() passes as the third argument for this
    // field.
    EXPECT_TRUE(log.Contains("ParseError: Row=2 Column=1 Name=mood Want=Mood Get=happy"));
}

TEST_F(TableParserTest, TextCellsFollowTheQuoteRules) {
    // The second data line is a cell of two quotes. It is not empty, and by the pairing rule it
    // yields one quote.
    texts.Set("t", "name\n\"say \"\"hi\"\"\"\n\"\"");
    const auto rows = TableParser::Parse<TestRow>("t");
    EXPECT_EQ(rows.at(0).name, "say \"hi\"");
    EXPECT_EQ(rows.at(1).name, "\"");
}

TEST_F(TableParserTest, MissingOrEmptyTableFails) {
    // This table exists, but without its blank lines there is no header left, which fails like a
    // missing file. A header without rows, further down, is valid and gives an empty list.
    texts.Set("blank", "\r\n\n");
    for (const char* table : {"absent", "blank"}) {
        EXPECT_THROW(TableParser::Parse<TestRow>(table), TableError);
        EXPECT_TRUE(log.Contains(std::string("表格文件行数错误：") + table));
    }
    texts.Set("header", "id\tname");
    EXPECT_TRUE(TableParser::Parse<TestRow>("header").empty());
}

TEST_F(TableParserTest, ParseValueSkipsTheDescriptionLine) {
    const auto rows = TableParser::ParseValue<TestRow>("Number\tTitle\nid\tname\n1\tx\n2\ty\n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].id, 2);
    EXPECT_EQ((*rows)[1].name, "y");
}

TEST_F(TableParserTest, ParseValueAnswersNothingForEmptyOrShortText) {
    EXPECT_FALSE(TableParser::ParseValue<TestRow>(""));
    EXPECT_TRUE(log.Contains("数据为空"));
    // Blank lines do not count, so this text has two lines where at least three are needed:
    // description, header and one row.
    EXPECT_FALSE(TableParser::ParseValue<TestRow>("Number\nid\n\n"));
    EXPECT_TRUE(log.Contains("表格文件行数错误，【1】属性名称【2】变量名称【3-...】值：Number\nid\n\n"));
}

TEST_F(TableParserTest, ParseValuePassesABadCellOn) {
    const std::string content = "Number\nid\n1\nx";
    EXPECT_THROW(TableParser::ParseValue<TestRow>(content), TableError);
    // The description line is counted too: it is row 1, the header row 2, and the cell "x" stands
    // in row 4.
    EXPECT_TRUE(log.Contains("ParseError: Row=4 Column=1 Name=id Want=Int32 Get=x"));
    // There is no table name here, so the message ends with the whole text instead.
    EXPECT_TRUE(log.Contains("表格文件行数错误：" + content));
}

TEST_F(TableParserTest, ParseTableKeepsCellsAsTextAndDropsEmptyOnes) {
    texts.Set("grid",
              "Title\tignored\tcolumns\tthat\tmay\tbe\tmany\n"
              "Key\t\tEnglish\tFrench\n"
              "hello\tHello\t\tBonjour\n"
              "quote\t\"\"x\"\"\n");
    const auto grid = TableParser::ParseTable("grid");
    ASSERT_TRUE(grid);
    // The width of 4 matches the Key line with its empty cell counted, and the height of 4 matches
    // all the lines, title included. The seven cells of the title line do not widen the grid.
    EXPECT_EQ(grid->columns(), 4);
    EXPECT_EQ(grid->rows(), 4);
    // At takes the column first, then the row. Dropping empty cells moves later ones left:
    // "Bonjour" is the fourth cell of its line but lands in column 2, so it no longer lines up
    // with "French".
    EXPECT_EQ(grid->At(0, 0), "Key");
    EXPECT_EQ(grid->At(1, 0), "English");
    EXPECT_EQ(grid->At(2, 1), "Bonjour");
    EXPECT_EQ(grid->At(1, 2), "\"x\"");
    EXPECT_EQ(grid->At(2, 2), "");
    EXPECT_EQ(grid->At(0, 3), "");  // the last row is never filled
}

TEST_F(TableParserTest, ParseTableReportsMissingShortAndOverfullTables) {
    EXPECT_FALSE(TableParser::ParseTable("absent"));
    EXPECT_TRUE(log.Contains("无法加载表格文件：absent"));
    texts.Set("short", "Title\nKey\tEnglish\n");
    EXPECT_FALSE(TableParser::ParseTable("short"));
    EXPECT_TRUE(log.Contains("表格文件行数错误，【1】属性名称【2】变量名称【3-...】值：short"));
    // The last line has four cells for a grid two columns wide. That throws rather than cutting
    // the line off, unlike the missing and short tables, which answer with nothing.
    texts.Set("wide", "Title\nKey\tEnglish\na\tb\nc\td\te\tf\n");
    EXPECT_THROW(TableParser::ParseTable("wide"), TableError);
    EXPECT_TRUE(log.Contains("表格文件行数错误：wide"));
}

}  // namespace
