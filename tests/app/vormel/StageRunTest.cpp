// The stage run end to end, headless, on the content the build made: scripted input, the real
// analytics outbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Outbox.h"
#include "engine/store/Prefs.h"
#include "game/core/GameData.h"
#include "tests/app/vormel/GameRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::kSource;

// The product-analytics events of the outbox as "name properties", oldest first.
std::vector<std::string> ProductEvents(const fs::path& db) {
    std::vector<std::string> out;
    const auto outbox = eng::Outbox::Open(db);
    if (!outbox) return out;
    for (const eng::OutboxRow& row : outbox->Tail(0))
        if (row.service == "product") out.push_back(row.name + " " + row.properties.value_or(""));
    return out;
}

class StageRunTest : public gamerun::GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        fs::create_directories(_dir / "data");
    }
};

// With the pair already unlocked, the switch needs no ad: the mod left is reported with its time
// and placements, the stage is cleared, and the variant comes on stage.
TEST_F(StageRunTest, UnlockedVariantSwitchReportsTheModLeftAndEntersTheOther) {
    eng::Prefs::Open(_dir / "data" / "prefs.db");
    GameData::UnlockModSwitch(2, 3);
    eng::Prefs::Close();
    ASSERT_EQ(Game({"--stage-mod", "2", "--script", (kSource / "content/demo/switch.txt").string()}), 0) << Output();
    EXPECT_EQ(Output().find("rewarded swapmod"), std::string::npos) << Output();

    std::vector<std::string> stage;
    for (const std::string& e : ProductEvents(_dir / "data" / "analytics.db"))
        if (e.find("ingame") != std::string::npos || e.find("swap") != std::string::npos ||
            e.rfind("leave_mod", 0) == 0 || e.rfind("click_reflash", 0) == 0)
            stage.push_back(e);
    ASSERT_EQ(stage.size(), 9u) << testing::PrintToString(stage);
    EXPECT_EQ(stage[0], "nu_enter_ingame ");
    EXPECT_EQ(stage[1], R"(enter_ingame {"mod_id":2,"ingame_type":"ad"})");
    EXPECT_EQ(stage[2], "nu_ingame_taptoplay ");
    EXPECT_EQ(stage[3], R"(ingame_taptoplay {"mod_id":2})");
    EXPECT_EQ(stage[4], R"(nu_click_swap {"mod_id":2})");
    EXPECT_EQ(stage[5], R"(click_swap {"mod_id":2})");
    EXPECT_EQ(stage[6].rfind(R"(leave_mod {"mod_id":2,"duration":)", 0), 0u) << stage[6];
    EXPECT_NE(stage[6].find(R"("apply_times":1})"), std::string::npos) << stage[6];
    const double duration = std::stod(stage[6].substr(stage[6].find("\"duration\":") + 11));
    EXPECT_GT(duration, 2.0);  // the script's 2.6 s on stage before the press
    EXPECT_LT(duration, 3.5);
    EXPECT_EQ(stage[7], R"(click_reflash {"mod_id":2})");
    EXPECT_EQ(stage[8], R"(enter_ingame {"mod_id":3,"ingame_type":"ad"})");
}

}  // namespace
