/*
 * Shapes Arabic lines for display with ArabicShaper and checks that BidiReorder can turn them back
 * into reading order. DirectionOf looks at the shaped line and supplies the direction that Reorder
 * needs. The main rule is that Reorder undoes itself when applied twice with the same direction.
 */
#include "engine/text/BidiReorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/ArabicShaper.h"
#include "engine/text/Utf8.h"

using eng::ArabicShaper;
using eng::BidiReorder;
using eng::Utf8;
using Direction = BidiReorder::Direction;

namespace {

const std::string kBand = "\u0641\u0631\u0642\u0629", kDay = "\u0627\u0644\u0646\u0647\u0627\u0631";

std::string Reordered(const std::string& line, Direction direction) {
    // Reorder works on whole code points, so the UTF-8 text is decoded before and encoded after.
    return Utf8::Encode(BidiReorder::Reorder(Utf8::Decode(line), direction));
}

}  // namespace

TEST(BidiReorderTest, DirectionComesFromTheLetterReadFirst) {
    EXPECT_EQ(BidiReorder::DirectionOf(U"Hello, world"), std::nullopt) << "nothing to reorder";
    EXPECT_EQ(BidiReorder::DirectionOf(U""), std::nullopt);
    struct Case {
        std::string logical;
        Direction direction;
    };
    // Brackets, digits and punctuation do not decide: "{0}" and "(" leave the line right to left,
    // while the S of Stage makes its line left to right.
    const std::vector<Case> cases{
        {kBand + " " + kDay, Direction::RightToLeft},
        {kBand + " {0}", Direction::RightToLeft},
        {"Stage " + kBand + " now", Direction::LeftToRight},
        {"(" + kBand + ")!", Direction::RightToLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BidiReorder::DirectionOf(Utf8::Decode(ArabicShaper::Shape(c.logical))), c.direction) << c.logical;
}

// A shaped line read back is in reading order with its joined letters; reordered again it is the
// shaped line once more, brackets and numbers included.
TEST(BidiReorderTest, ReorderingTwiceGivesTheShapedLineBack) {
    const std::vector<std::string> lines{
        kBand + " " + kDay,
        "\u0627\u0633\u062A\u0631\u0627\u062D\u0629 \u0625\u0639\u0644\u0627\u0646\u064A\u0629 "
        "\u062E\u0644\u0627\u0644 {\u0660}",
        "\u062A\u0645 \u062D\u0641\u0638 \u0627\u0644\u0623\u063A\u0646\u064A\u0629: {0}",
        kBand + " (12.5%) [" + kDay + "]",
        "\u0643\u062A\u0628\u064E \u0643\u062A\u0628\u064F",  // vowel marks stay on their letters
        "Stage " + kBand + " " + kDay + " now",
    };
    for (const std::string& logical : lines) {
        const std::string shaped = ArabicShaper::Shape(logical);
        const auto direction = BidiReorder::DirectionOf(Utf8::Decode(shaped));
        // Fatal on failure, because the direction is dereferenced below.
        ASSERT_TRUE(direction) << logical;
        const std::string read = Reordered(shaped, *direction);
        EXPECT_EQ(Reordered(read, *direction), shaped) << logical;
        // Without this, a Reorder that returned its input unchanged would pass the round trip.
        EXPECT_NE(read, shaped) << logical;
    }
    // In the shaped line kDay stands at the left. Reading order puts kBand first again, with each
    // word the same as when it is reordered alone.
    EXPECT_EQ(Reordered(ArabicShaper::Shape(kBand + " " + kDay), Direction::RightToLeft),
              Reordered(ArabicShaper::Shape(kBand), Direction::RightToLeft) + " " +
                  Reordered(ArabicShaper::Shape(kDay), Direction::RightToLeft))
        << "the first word read comes first";
}

TEST(BidiReorderTest, MapsEachCharacterToWhereItWas) {
    std::vector<size_t> from;
    const std::u32string line = Utf8::Decode(ArabicShaper::Shape(kBand + " 7"));
    const std::u32string read = BidiReorder::Reorder(line, Direction::RightToLeft, &from);
    ASSERT_EQ(from.size(), line.size());
    // from[i] is the place in the input of output character i. Here the 7 is drawn leftmost, at 0,
    // and read last, so the map runs 5, 4, 3, 2, 1, 0.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], line[from[i]]) << i;
    // The vector still holds the six entries from above, so an empty line has to clear it.
    EXPECT_EQ(BidiReorder::Reorder(U"", Direction::RightToLeft, &from), U"");
    EXPECT_TRUE(from.empty());
}
