#include "engine/text/ArabicShaper.h"

#include <gtest/gtest.h>

using eng::ArabicShaper;

// kaf, teh, beh in logical order: initial, medial and final forms, drawn right to left.
TEST(ArabicShaperTest, JoinsLettersAndReversesForDisplay) {
    EXPECT_EQ(ArabicShaper::Shape("\u0643\u062A\u0628"), "\uFE90\uFE98\uFEDB");
}

TEST(ArabicShaperTest, LeavesLatinAndEmptyTextAlone) {
    EXPECT_EQ(ArabicShaper::Shape(""), "");
    EXPECT_EQ(ArabicShaper::Shape("Hello, world!"), "Hello, world!");
}

TEST(ArabicShaperTest, ShapesEachLineOnItsOwn) {
    EXPECT_EQ(ArabicShaper::Shape("\u0643\u062A\u0628\n\u0643\u062A\u0628"), "\uFE90\uFE98\uFEDB\n\uFE90\uFE98\uFEDB");
}

// A placeholder inside Arabic text must survive reordering as a readable "{0}".
TEST(ArabicShaperTest, KeepsPlaceholderIntact) {
    const std::string shaped = ArabicShaper::Shape("\u0643\u062A\u0628 {0}");
    EXPECT_NE(shaped.find("{0}"), std::string::npos) << shaped;
    const std::string indic = ArabicShaper::Shape("\u0643\u062A\u0628 {\u0660}");
    EXPECT_NE(indic.find("{\u0660}"), std::string::npos) << indic;
}
