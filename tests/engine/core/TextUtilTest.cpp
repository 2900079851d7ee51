/*
 * Checks the helpers for comma-separated lists, for replacing text and for lower case, mostly
 * through small tables of input and expected result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TextUtil.h"

namespace {

using eng::ListHolds;
using eng::SplitList;

// A comma ends a piece, and text after the last comma counts only if there is some: "," gives one
// empty piece, "pop," just "pop". Spaces are kept.
TEST(TextUtilTest, SplitListKeepsInnerEmptyPiecesAndDropsTheLastOne) {
    struct Case {
        const char* list;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},          {"pop", {"pop"}}, {"pop,rock", {"pop", "rock"}},       {"pop,,rock", {"pop", "", "rock"}},
        {"pop,", {"pop"}}, {",", {""}},      {" pop , rock", {" pop ", " rock"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitList(c.list), c.pieces) << '"' << c.list << '"';
}

TEST(TextUtilTest, ListHoldsOnlyWholePieces) {
    struct Case {
        const char* list;
        const char* item;
        bool held;
    };
    const Case cases[] = {
        {"1,3", "1", true}, {"1,3", "3", true},    {"1,3", "2", false}, {"12", "1", false},
        {"12", "2", false}, {"1,12,", "12", true}, {"", "1", false},    {"21,", "1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ListHolds(c.list, c.item), c.held) << '"' << c.list << "\" / " << c.item;
}

// The search goes on behind the text just put in. In "a///b" the first two slashes become one and
// the third stays, giving "a//b"; replacing "{0}" with "{0}x" would otherwise never end.
TEST(TextUtilTest, ReplaceAllDoesNotRescanWhatItPutIn) {
    std::string path = "a///b//c";
    eng::ReplaceAll(path, "//", "/");
    EXPECT_EQ(path, "a//b/c");
    std::string url = "http://h/{0}?v={0}";
    eng::ReplaceAll(url, "{0}", "{0}x");
    EXPECT_EQ(url, "http://h/{0}x?v={0}x");
    EXPECT_EQ(eng::Lower("Content-Length"), "content-length");
}

}  // namespace
