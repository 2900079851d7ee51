// The demo content the game ships: every table parses and the tables agree with each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "game/core/GameData.h"
#include "game/tables/JsonUtils.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTableData.h"
#include "game/tables/NationOrganic.h"
#include "game/tables/TableParser.h"
#include "game/tables/TagTableData.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace {

// Built from the source directory macro and not from the working directory, so the tests read the
// content of the source tree wherever they are started.
const std::filesystem::path kContent = std::filesystem::path(VORMEL_SOURCE_DIR) / "content";

std::string Source(const std::string& table) { return testsupport::ReadFile(kContent / "tables" / (table + ".txt")); }

// Parses the source file directly instead of going through the table singletons, so tests that use
// only this leave no table state to reset.
template <class T>
std::vector<T> Rows(const std::string& table) {
    return TableParser::ParseText<T>(table, Source(table));
}

TEST(ContentTablesTest, ModListsHaveTheirSoundTablesAndPairedVariants) {
    for (const char* list : {"modMain", "modMain_o"}) {
        SCOPED_TRACE(list);
        const auto mods = Rows<ModListTableData>(list);
        int playable = 0, featured = 0, cards = 0;
        // Sound counts by mod ID, filled in the first pass. The pairs are compared in a second
        // pass because a mod may name a partner that comes later in the list.
        std::map<int, size_t> soundCounts;
        for (const auto& mod : mods) {
            // Rows with an ID above 10000 are cards: they need a lockSlot and are not expected to
            // have a sound table or a loop time.
            if (mod.modID > 10000) {
                ++cards;
                EXPECT_FALSE(mod.lockSlot.empty());
                continue;
            }
            ++playable;
            // Adds 1 for any nonzero p1, so this counts featured rows and does not sum their
            // priorities.
            featured += mod.p1 != 0;
            EXPECT_GT(mod.loopTime, 0.0f) << mod.modName;
            const auto sounds = Rows<ModTableData>("modTable_" + std::to_string(mod.modID));
            EXPECT_GE(sounds.size(), 8u) << mod.modName;
            EXPECT_LE(sounds.size(), 12u) << mod.modName;
            std::set<int> indices;
            for (const auto& s : sounds) {
                // insert reports false for an index already seen. ModTable would fold such rows
                // into one, and the mod would lose a sound without an error.
                EXPECT_TRUE(indices.insert(s.index).second) << s.modName;
                EXPECT_EQ(s.modName.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos)
                    << s.modName;
            }
            soundCounts[mod.modID] = sounds.size();
        }
        EXPECT_GE(playable, 4);
        EXPECT_EQ(featured, 2);
        EXPECT_EQ(cards, std::string(list) == "modMain" ? 1 : 0);
        for (const auto& mod : mods) {
            // A mod2ID of 0 means no partner. Otherwise the ASSERT comes before the lookup because
            // operator[] would add a missing partner with a count of 0.
            if (mod.mod2ID == 0) continue;
            ASSERT_TRUE(soundCounts.count(mod.mod2ID)) << mod.modName;
            EXPECT_EQ(soundCounts[mod.mod2ID], soundCounts[mod.modID]) << mod.modName;
        }
    }
}

class ContentLanguagesTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::ResetProcessState(); }
    eng::Engine engine;
    TableTexts texts;
    eng::LogCapture log;
};

// Loads the shipped table once per language and looks for two kinds of gap: keys missing
// altogether, and cells whose absence is only logged.
TEST_F(ContentLanguagesTest, EveryLanguageHasEveryKeyTheGameLooksUp) {
    texts.Set("Languages", Source("Languages"));
    std::vector<std::string> keys{"Loading",     "nonet",         "swap_normal",
                                  "swap_horror", "AD Break",      "AdTitle",
                                  "AdContent",   "Ads not ready", "The_game_files_could_not_be_read"};
    // Tag names are keys as well, so a tag added to tagTable needs a row in Languages too.
    for (const auto& tag : Rows<TagTableData>("tagTable")) keys.push_back(tag.tags);
    auto& table = LanguagesTable::Instance();
    for (const char* language : {"English", "French", "Arabic", "ChineseSimplified"}) {
        SCOPED_TRACE(language);
        // Cleared for each language, so that an error line is reported under the language that
        // caused it.
        log.Clear();
        table.Initialize("Languages", language);
        for (const auto& [kind, line] : log.lines()) EXPECT_NE(kind, eng::LogKind::Error) << line;
        // Looks into the map directly, since Name() turns an unknown key into readable text and
        // would hide the gap.
        for (const auto& key : keys) EXPECT_TRUE(table.localizedText->count(key)) << key;
    }
    EXPECT_EQ(*table.supportedList, (std::vector<std::string>{"English", "French", "Arabic", "ChineseSimplified"}));
}

// The packaged JSON is found through the paths set here, while the server's list is parsed
// straight from its file, as a download would be.
TEST(ContentInstallCountriesTest, PackagedAndServerListsParse) {
    eng::Paths::Init(kContent, kContent / "StreamingAssets", kContent);
    const auto packaged = JsonUtils::LoadLocalJsonToList<NationOrganic>("nation_organic");
    const auto server =
        TableParser::ParseValue<NationOrganic>(testsupport::ReadFile(kContent / "server" / "nation_organic.txt"));
    ASSERT_TRUE(server);
    EXPECT_GE(packaged.size(), 10u);
    // A download replaces the packaged rows instead of adding to them, so a shorter server list
    // would take countries away.
    EXPECT_GE(server->size(), packaged.size());
    for (const auto& rows : {packaged, *server})
        for (const auto& row : rows) EXPECT_EQ(row.iso.size(), 2u) << row.area;
}

}  // namespace
