/*
 * Checks that a recipe with an unknown body name fails to load with an error carrying both the
 * file name and the bad name, and that a recipe without a body gets "blob".
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gen/ModRecipe.h"

namespace {

TEST(BodyPainterTest, ARecipeNamingAnUnknownBodyIsRefusedWithItsFile) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "mod7.json", R"({ "body": "dragon" })");
    gen::ModEntry entry;
    entry.modID = 7;
    try {
        gen::ModRecipe::Load(dir / "mod7.json", entry);
        FAIL() << "an unknown body was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("mod7.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("dragon"), std::string::npos) << e.what();
    }
    // The same entry serves again: leaving "body" out is allowed.
    testsupport::WriteFile(dir / "mod8.json", R"({ "look": "normal" })");
    EXPECT_EQ(gen::ModRecipe::Load(dir / "mod8.json", entry).body, "blob");
}

}  // namespace
