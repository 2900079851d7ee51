// `vormel-content build` run on a small content tree: mods a list table leaves out are named
// with the table, and the build still goes through.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nginxtest::Process;
using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kListHeader =
    "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n";
const std::string kSounds = "index\tmodName\tstateMod\tunlockType\n1\tkick\t1\t0\n";

std::string ListRow(int modId) { return "1\t" + std::to_string(modId) + "\tMod\tcover\t0\t8.0\t\t0\t0\t1\t0\n"; }

TEST(ModListCheckRun, BuildWarnsForEveryListTableThatLacksABegunMod) {
    testsupport::TempDir dir;
    const fs::path src = dir / "src";
    WriteFile(dir / "vormel.toml", "[app]\nversion = \"1.0.0\"\n[content]\ntable_key = \"testkey8\"\n");
    // Mod 1 is on both lists; 2 only on the general one; 3 on none; 4 has only a recipe, on the
    // general list; the card 10001 has neither table nor recipe.
    WriteFile(src / "tables" / "modMain.txt", kListHeader + ListRow(1) + ListRow(2) + ListRow(4) + ListRow(10001));
    WriteFile(src / "tables" / "modMain_o.txt", kListHeader + ListRow(1));
    for (int id : {1, 2, 3}) WriteFile(src / "tables" / ("modTable_" + std::to_string(id) + ".txt"), kSounds);
    WriteFile(src / "mods" / "mod4.json", "{}");
    WriteFile(src / "mods" / "mod1.json", "{}");

    Process build({VORMEL_CONTENT_TOOL, "build", "--src", src.string(), "--out", (dir / "out").string(), "--config",
                   (dir / "vormel.toml").string()},
                  dir / "build.log");
    ASSERT_EQ(build.Wait(std::chrono::seconds(60)), 0) << ReadFile(dir / "build.log");
    const std::string out = ReadFile(dir / "build.log");

    const std::string warning = "vormel-content build: warning: ";
    const std::vector<std::string> expected = {
        "mod 3 has tables/modTable_3.txt but no row in the mod list tables/modMain.txt",
        "mod 2 has tables/modTable_2.txt but no row in the mod list tables/modMain_o.txt",
        "mod 3 has tables/modTable_3.txt but no row in the mod list tables/modMain_o.txt",
        "mod 4 has mods/mod4.json but no row in the mod list tables/modMain_o.txt",
    };
    size_t warnings = 0;
    for (size_t at = 0; (at = out.find(warning, at)) != std::string::npos; at += warning.size()) ++warnings;
    EXPECT_EQ(warnings, expected.size()) << out;
    for (const std::string& line : expected)
        EXPECT_NE(out.find(warning + line + "\n"), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(fs::exists(dir / "out" / "StreamingAssets")) << out;
}

}  // namespace
