/*
 * Feeds ad revenue into a per-country daily sum and checks which threshold names come back and
 * when, then swaps the threshold table from JSON. The first two tests drive the report directly.
 * The last lets a RevenueHelper component fetch the table over HTTP from a local server while
 * frames are ticked.
 */
#include "game/analytics/OneDayTopRevenue.h"

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/analytics/RevenueHelper.h"
#include "tests/game/analytics/AnalyticsFixture.h"
#include "tests/support/TestServer.h"

namespace {

using OneDayTopRevenueTest = AnalyticsFixture;

TEST_F(OneDayTopRevenueTest, NamesRunFromFiftyDownToTenAndRestartOnANewDay) {
    OneDayTopRevenue report;
    const eng::DateTime day = clock->Now();
    std::vector<std::string> names;
    // Forty additions bring the US sum to about 0.40. Calls that cross no threshold return nothing
    // and are skipped, so the list proves both the order of the names and that none repeats.
    for (int i = 0; i < 40; ++i)
        if (auto name = report.Add(0.01, "US", day)) names.push_back(*name);
    EXPECT_EQ(names, (std::vector<std::string>{"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent",
                                               "AdLTV_OneDay_Top30Percent", "AdLTV_OneDay_Top20Percent",
                                               "AdLTV_OneDay_Top10Percent"}));
    EXPECT_EQ(report.Add(0.074, "US", day.AddDays(1)), "AdLTV_OneDay_Top50Percent") << "a new day starts at 0";
    EXPECT_FALSE(report.Add(1.0, "FR", day).has_value());
}

TEST_F(OneDayTopRevenueTest, ATableWithCountriesReplacesTheDefaultAndIsKept) {
    OneDayTopRevenue report;
    EXPECT_TRUE(report.ApplyTable(R"({"DE": [0.2, 0.1, 0.05, 0.02, 0.01]})"));
    EXPECT_EQ(report.table().size(), 1u);
    EXPECT_EQ(eng::Prefs::GetString("Zerudo_Json_Data"), R"({"DE": [0.2, 0.1, 0.05, 0.02, 0.01]})");

    eng::LogCapture log;
    // A string in place of the threshold list is refused and logged, and an empty object is
    // refused too. The DE row from the first call must survive both.
    EXPECT_FALSE(report.ApplyTable(R"({"DE": "high"})"));
    EXPECT_TRUE(log.ContainsSubstring("Error getting response "));
    EXPECT_FALSE(report.ApplyTable("{}"));
    EXPECT_EQ(report.table().count("DE"), 1u);
}

TEST_F(OneDayTopRevenueTest, TheRevenueHelperFetchesTheTableFromTheSettingsEndpoint) {
    nettest::TestServer server;
    server.server().Get("/cfg/android/public/Zerudo.json.txt",
                        [](const httplib::Request&, httplib::Response& response) {
                            response.set_content(R"({"VN": [0.5, 0.4, 0.3, 0.2, 0.1]})", "text/plain");
                        });
    server.Start();
    // The setting holds just the base path, and the helper appends the rest. It must be set before
    // the helper is created.
    eng::Settings::Set("analytics.revenue_settings_url", server.Url("/cfg"));

    auto* helper = eng::GameObject::Create("Revenue")->AddComponent<RevenueHelper>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The reply arrives in real time, so frames are ticked with short sleeps. A table of size 1 is
    // the sign that the served table has replaced the default, and the deadline stops a failed
    // fetch from hanging the test.
    while (helper->oneDayTop.table().size() != 1 && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Comes before the ASSERT, which returns from the test on failure and would skip it.
    eng::WebRequestPump::Shutdown();
    ASSERT_EQ(helper->oneDayTop.table().size(), 1u);
    EXPECT_DOUBLE_EQ(helper->oneDayTop.table().at("VN")[4], 0.1);
}

}  // namespace
