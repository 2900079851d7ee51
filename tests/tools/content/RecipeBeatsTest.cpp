/*
 * Checks how missing beats are filled into a mod list table from the recipes beside it. Each case
 * passes table text and the mods directory to RecipeBeats::Fill and compares the complete text
 * that comes back, so separators and line endings count too.
 */
#include "tools/content/RecipeBeats.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gen/ModRecipe.h"

namespace recipebeatstest {

class RecipeBeatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteFile(dir / "mods" / "mod1.json", R"({ "music": { "beats": 12, "root": 60 } })");
        // A recipe without a music part, so mod 2 must get the generator's own count, as must mod
        // 3, which has no recipe.
        testsupport::WriteFile(dir / "mods" / "mod2.json", R"({ "look": "alternate" })");
    }
    testsupport::TempDir dir;
};

TEST_F(RecipeBeatsTest, FillsWhatTheTableLeavesOutFromTheRecipes) {
    // Taken from the generator's struct, so the expected text follows if that default changes.
    const std::string byDefault = std::to_string(gen::MusicRecipe{}.beats);
    struct Case {
        const char* what;
        std::string table;
        std::string filled;
    };
    // In the last case the row holds only "1" under modID and p1, so it first gets an empty p1
    // cell and then the 12, giving "1\t\t12".
    const Case cases[] = {
        {"no column: a recipe's count, the generator's count without one, none for a card",
         "modID\tloopTime\n1\t8.0\n2\t7.5\n3\t6.4\n10001\t0\n",
         "modID\tloopTime\tbeats\n1\t8.0\t12\n2\t7.5\t" + byDefault + "\n3\t6.4\t" + byDefault + "\n10001\t0\t\n"},
        {"the table's own count stays, an empty cell is filled", "modID\tbeats\tp1\n1\t6\t0\n1\t\t0\n",
         "modID\tbeats\tp1\n1\t6\t0\n1\t12\t0\n"},
        {"short rows, blank lines and CRLF", "modID\tp1\r\n\r\n1\r\n", "modID\tp1\tbeats\r\n\r\n1\t\t12\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecipeBeats::Fill(c.table, dir / "mods"), c.filled);
    }
}

TEST_F(RecipeBeatsTest, AMalformedRecipeNamesItsFile) {
    // The JSON breaks off after the key, so parsing it has to fail.
    testsupport::WriteFile(dir / "mods" / "mod4.json", "{ \"music\": ");
    try {
        RecipeBeats::Fill("modID\n4\n", dir / "mods");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("mod4.json"), std::string::npos) << e.what();
    }
}

}  // namespace recipebeatstest
