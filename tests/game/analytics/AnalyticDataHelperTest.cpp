/*
 * Checks what AnalyticDataHelper writes to the product service and when, by reading the outbox
 * rows back as kind, name and JSON. Events tracked before the component starts wait in the static
 * reportDatas and are sent after the start-up user properties, whereas later events and user
 * properties go straight through. The attribution properties follow one frame after the start.
 * Most tests therefore set their data or settings first, then add the component, tick frames and
 * read the rows.
 */
#include "game/analytics/AnalyticDataHelper.h"

#include "engine/analytics/DeviceIdentity.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/GameData.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

using AnalyticDataHelperTest = AnalyticsFixture;

// Adds the component without ticking, so a caller can still choose how many frames pass before it
// looks at the rows.
AnalyticDataHelper* StartHelper() { return eng::GameObject::Create("Analytics")->AddComponent<AnalyticDataHelper>(); }

TEST_F(AnalyticDataHelperTest, EventsTrackedBeforeStartArriveAfterTheStartUpUserPropertiesInOrder) {
    AnalyticDataHelper::Track("click_play", {{"mod_id", 12}, {"tab_theme", "Rock"}});
    AnalyticDataHelper::Track("nu_click_play");
    EXPECT_EQ(AnalyticDataHelper::reportDatas.size(), 2u);
    EXPECT_TRUE(Rows("product").empty());

    StartHelper();
    Frames(1);

    const auto rows = Rows("product");
    // Three start-up user properties, then the two held events in the order they were tracked.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].kind, "user_set");
    EXPECT_EQ(Json(rows[0]), nlohmann::json({{"user_lt", 0}}));
    // The memory size the fixture gives the device.
    EXPECT_EQ(Json(rows[1]), nlohmann::json({{"user_ram", 3072}}));
    EXPECT_EQ(Json(rows[2]), nlohmann::json({{"user_d_id", eng::DeviceIdentity::UniqueIdentifier()}}));
    EXPECT_EQ(rows[3].kind, "event");
    EXPECT_EQ(rows[3].name, "click_play");
    // Compared as text, not as parsed JSON, so that the order of the parameters is fixed too.
    EXPECT_EQ(*rows[3].properties, R"({"mod_id":12,"tab_theme":"Rock"})");
    EXPECT_EQ(rows[4].name, "nu_click_play");
    // An event without parameters is stored with no properties at all, not with an empty object.
    EXPECT_FALSE(rows[4].properties.has_value());
    EXPECT_TRUE(AnalyticDataHelper::initialised);
    EXPECT_TRUE(AnalyticDataHelper::reportDatas.empty());
}

TEST_F(AnalyticDataHelperTest, AfterStartEventsGoStraightWithTheirValueKinds) {
    StartHelper();
    Frames(1);
    AnalyticDataHelper::Track(EventName::ad_reward_show_success, {{"type", AdType::unlockrole}});
    // One value of each kind: int, float, bool, 64-bit integer and double. 123456789012 does not
    // fit in 32 bits, so a narrowing on the way would change it, and 12.5 is exact as a float, so
    // it prints without stray digits.
    AnalyticDataHelper::Track("leave_mod", {{"mod_id", 3},
                                            {"duration", 12.5f},
                                            {"apply_times", 2},
                                            {"isFinish", false},
                                            {"revenue_1", int64_t{123456789012}},
                                            {"adrevenue", 0.002}});
    AnalyticDataHelper::Track(EventName::ad_inter_shouldshow);

    const auto rows = Rows("product");
    ASSERT_GE(rows.size(), 3u);
    // Counted from the end, because the rows of the start-up come first: of the last three, this
    // is the reward event, followed by leave_mod and ad_inter_shouldshow.
    const auto& reward = rows[rows.size() - 3];
    EXPECT_EQ(reward.name, "ad_reward_show_success");
    EXPECT_EQ(*reward.properties, R"({"type":"unlockrole"})");
    EXPECT_EQ(
        *rows[rows.size() - 2].properties,
        R"({"mod_id":3,"duration":12.5,"apply_times":2,"isFinish":false,"revenue_1":123456789012,"adrevenue":0.002})");
    EXPECT_EQ(rows.back().name, "ad_inter_shouldshow");
    EXPECT_FALSE(rows.back().properties.has_value());
}

TEST_F(AnalyticDataHelperTest, StartUpUserPropertiesCarryTheRetentionDay) {
    // The fixture's clock stands at 10 March 2024, so a first game on 7 March gives day 3.
    GameData::SetUserFirstGamePlayedDate(eng::DateTime::FromParts(2024, 3, 7));
    StartHelper();
    Frames(1);
    EXPECT_EQ(Json(Rows("product").front()), nlohmann::json({{"user_lt", 3}}));
}

TEST_F(AnalyticDataHelperTest, UserSetGoesAtOnceEvenBeforeStart) {
    // No component has been started here, so an event from Track would still be waiting; the user
    // property is already in the outbox.
    AnalyticDataHelper::UserSet("user_country", "VN");
    const auto rows = Rows("product");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "user_country");
    EXPECT_EQ(Json(rows[0]), nlohmann::json({{"user_country", "VN"}}));
}

TEST_F(AnalyticDataHelperTest, AttributionUserPropertiesOneFrameAfterStartWhenThereIsARecord) {
    struct Case {
        const char* network;
        std::vector<std::string> expected;
    };
    // The campaign is set in both cases, so it is the network name that decides whether there is a
    // record to report.
    for (const Case& c :
         {Case{"", {}}, Case{"adnet", {"user_network", "user_campaign", "user_adgroup", "user_creative"}}}) {
        SCOPED_TRACE(c.network);
        // Each case needs a fresh engine and fresh static state. The temporary folder belongs to
        // the fixture object and outlives TearDown, and the outbox file with it.
        TearDown();
        SetUp();
        const size_t before = Rows("product").size();  // the same outbox serves every case
        eng::Settings::Set("analytics.attribution.network", c.network);
        eng::Settings::Set("analytics.attribution.campaign", "spring");
        StartHelper();
        Frames(1);
        EXPECT_EQ(Rows("product").size(), before + 3) << "nothing before the next frame";
        Frames(2);
        auto names = Names("product");
        // Drops the rows of earlier cases and this case's three start-up rows. The first case
        // leaves 3 rows, so the second drops 3 + 3 = 6 and keeps the four attribution names.
        names.erase(names.begin(), names.begin() + static_cast<long>(before + 3));
        EXPECT_EQ(names, c.expected);
    }
    // The last four rows are network, campaign, adgroup and creative, so the third from the end is
    // the campaign.
    EXPECT_EQ(Json(Rows("product").end()[-3]), nlohmann::json({{"user_campaign", "spring"}}));
}

TEST_F(AnalyticDataHelperTest, WaitConfigSetsSuperPropertiesAndTheAbTestUserProperties) {
    // A fixed draw in place of a random one, so that the test always gets the variant ending in A.
    GameData::SetRandomSource([](int, int) { return 50; });
    eng::LogCapture log;
    AnalyticDataHelper::SetDataWaitConfig();

    const auto rows = Rows("product");
    // The component was not started, so no start-up properties are mixed in: one super_properties
    // row and two user properties.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, "super_properties");
    EXPECT_EQ(*rows[0].properties, R"({"abTest":"1.2.0_A","memoryRam":3072,"lt":0})");
    EXPECT_EQ(Json(rows[1]), nlohmann::json({{"user_ab", "1.2.0_A"}}));
    EXPECT_EQ(Json(rows[2]), nlohmann::json({{"install_abtest", "1.2.0_A"}}));
    EXPECT_TRUE(log.Contains("AB测试1.2.0_A"));
}

TEST_F(AnalyticDataHelperTest, StartReadsItsSettingsAndLogsTheDeviceId) {
    // Set before the component is added, since it reads its settings as it starts; the mode
    // replaces the fixture's "normal".
    eng::Settings::Set("analytics.enableLog", true);
    eng::Settings::Set("analytics.mode", "debug_only");
    eng::LogCapture log;
    auto* helper = StartHelper();
    Frames(1);
    EXPECT_TRUE(helper->enableLog);
    EXPECT_EQ(helper->mode, eng::ProductAnalyticsMode::DebugOnly);
    EXPECT_EQ(helper->appId, "00112233445566778899aabbccddeeff");
    EXPECT_TRUE(log.Contains("DeviceId   " + eng::DeviceIdentity::UniqueIdentifier()));
    EXPECT_TRUE(log.Contains("product analytics: automatic events 51"));
    EXPECT_TRUE(helper->gameObject()->Find("ProductAnalyticsSdk"));
    EXPECT_TRUE(helper->gameObject()->Find("AttributionSdk"));
}

}  // namespace
