/*
 * Checks how TableCell turns the text of one cell into an integer, a float, a double, a byte or
 * plain text. The number tests pair accepted spellings with their values, then list spellings that
 * must end in a CellFormatError rather than in a default value. The text test writes its cases one
 * after another into a single string, so it also covers what a reused output keeps.
 */
#include "game/tables/TableCell.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/tables/TableError.h"

namespace {

struct IntCase {
    const char* cell;
    int32_t value;
};

TEST(TableCellTest, Int32AcceptsWholeNumbersInAnyNumberForm) {
    // 2.0000001 counts as whole because in single precision it rounds to exactly 2 (the next float
    // is about 2.4e-7 away). 999999999 and 2147483647 must still come out exact, which a
    // conversion through float alone could not do.
    const IntCase cases[] = {{"42", 42},
                             {" 42 ", 42},
                             {"-7", -7},
                             {"+3", 3},
                             {"2.0", 2},
                             {"1e3", 1000},
                             {"1,000", 1000},
                             {"-2.0", -2},
                             {"0.0", 0},
                             {"2147483647", 2147483647},
                             {"2.0000001", 2},
                             {"-2147483648", -2147483647 - 1},
                             {"0", 0},
                             {"007", 7},
                             {"999999999", 999999999},
                             {"1000000000", 1000000000}};
    for (const auto& c : cases) EXPECT_EQ(TableCell::ToInt32(c.cell), c.value) << c.cell;
}

TEST(TableCellTest, Int32RejectsFractionsTextAndOverflow) {
    // 2147483648 is one past the largest int32_t, and 1e10 shows that the range also holds for
    // exponent forms. In ",5" the separator has no digit before it.
    for (const char* cell : {"2.5", "0.5", "abc", "1x", "2147483648", "3000000000", "1e10", "--1", "nan", "inf", ",5"})
        EXPECT_THROW(TableCell::ToInt32(cell), CellFormatError) << cell;
}

TEST(TableCellTest, FloatsUseDecimalPointAndThousandsSeparators) {
    EXPECT_FLOAT_EQ(TableCell::ToSingle("1,234.5"), 1234.5f);
    EXPECT_FLOAT_EQ(TableCell::ToSingle(" 2.5e-1 "), 0.25f);
    EXPECT_FLOAT_EQ(TableCell::ToSingle(".5"), 0.5f);
    EXPECT_FLOAT_EQ(TableCell::ToSingle("-3."), -3.0f);
    EXPECT_DOUBLE_EQ(TableCell::ToDouble("12,345,678.125"), 12345678.125);
    // 1e40 is well formed but exceeds the float range of about 3.4e38, so overflow throws instead
    // of giving infinity.
    for (const char* cell : {"1.2.3", "1,5.0e", "NaN", "Infinity", "1e", ",", "", "2,5e3x", "1e40", "0x10"})
        EXPECT_THROW(TableCell::ToSingle(cell), CellFormatError) << cell;
}

TEST(TableCellTest, ByteIsAWholeNumberUpTo255) {
    EXPECT_EQ(TableCell::ToByte(" 255"), 255);
    EXPECT_EQ(TableCell::ToByte("0"), 0);
    // Stricter than ToInt32, which takes "2.0" as 2.
    for (const char* cell : {"256", "-1", "2.0", "x"}) EXPECT_THROW(TableCell::ToByte(cell), CellFormatError) << cell;
}

TEST(TableCellTest, TextCollapsesPairedQuotesThenUnwraps) {
    // The order shows in the second case: two quotes collapse to one, and a lone quote has no
    // partner to unwrap. Three quotes collapse to two, which stay because no text lies between
    // them.
    const std::pair<const char*, const char*> cases[] = {{R"("say ""hi""")", R"(say "hi")"},
                                                         {R"("")", R"(")"},
                                                         {R"("ab")", "ab"},
                                                         {R"("a")", "a"},
                                                         {R"(a""b)", R"(a"b)"},
                                                         {R"(""")", R"("")"},
                                                         {"plain", "plain"},
                                                         {R"("open)", R"("open)"}};
    // One text reused for every cell, as the parser reuses a row's: nothing of an earlier cell stays.
    std::string out = "left over from a longer earlier cell";
    for (const auto& [cell, text] : cases) {
        TableCell::ToText(cell, out);
        EXPECT_EQ(out, text) << cell;
    }
}

}  // namespace
