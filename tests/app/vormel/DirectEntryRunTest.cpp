// The direct entries (--stage-mod, --preview-mod) on mods whose asset set or list row is
// missing: a message, a failing exit code, and never an abort.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

// The packaged content with one template taken out of its catalogue.
fs::path StreamingWithout(const fs::path& dir, const std::string& address) {
    const fs::path streaming = dir / "streaming";
    fs::copy(kContent / "StreamingAssets", streaming, fs::copy_options::recursive);
    auto catalogue = nlohmann::json::parse(ReadFile(streaming / "aa" / "catalog.json"));
    EXPECT_EQ(catalogue["assets"].erase(address), 1u) << address;
    WriteFile(streaming / "aa" / "catalog.json", catalogue.dump());
    return streaming;
}

TEST_F(GameRunTest, DirectEntriesOnAMissingAssetSetOrModFailWithAMessage) {
    const fs::path record = _dir / "mix.wav";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    // Mod 5's asset set is only on the content-delivery server, and nothing serves it here.
    const std::vector<Case> cases = {
        {"remote-only mod on stage",
         {"--stage-mod", "5"},
         {"stage: the asset set of mod 5 could not be loaded or downloaded"}},
        {"remote-only mod previewed",
         {"--preview-mod", "5", "--record", record.string()},
         {"ModPreview: the asset set of mod 5 could not be loaded or downloaded", "preview of mod 5 failed"}},
        {"a default character the set reports as loaded still lacks",
         {"--stage-mod", "4", "--streaming", StreamingWithout(_dir.path(), "Mod4/Prefab/default_3.prefab").string()},
         {"the mod's asset set has no default character default_3", "stage: mod 4 could not be put on stage"}},
        {"mod on no list on stage",
         {"--stage-mod", "6"},
         {"stage: the mod list has no mod 6 (this run reads modMain_o)"}},
        {"mod on no list previewed",
         {"--preview-mod", "6"},
         {"ModPreview: the mod list has no mod 6 (this run reads modMain_o)", "preview of mod 6 failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Game(c.args), 1) << Output();
        for (const std::string& text : c.said) EXPECT_TRUE(Said(text)) << text << "\n" << Output();
        EXPECT_FALSE(Said("terminate called")) << Output();
    }
    EXPECT_FALSE(fs::exists(record)) << "a failed preview records nothing";
}

}  // namespace
