/*
 * Reports single ad impressions to a RevenueHelper and checks what they leave behind: rows in the
 * "attribution" and "app" streams, running totals in Prefs, and marks for milestones already
 * reported. One report feeds the grand total, five separate bucket sums and the first-day
 * milestones, so the tests read the streams and the stored totals together. Several tests write
 * totals or marks to Prefs first and then make one report, which starts it from a chosen point.
 * The last test covers only the text parser behind the stored totals.
 */
#include "game/analytics/RevenueHelper.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "game/analytics/RevenueTotals.h"
#include "game/core/GameData.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

class RevenueHelperTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        StartAppAnalytics();
        // Milestones depend on the first day of play. Setting it to today before the helper exists
        // puts each test on day one unless it moves the clock.
        GameData::SetUserFirstGamePlayedDate(clock->Now().Date());
        helper = eng::GameObject::Create("Revenue")->AddComponent<RevenueHelper>();
        Frames(1);
    }
    void Report(double revenue, const std::string& format = "interstitialAd", const std::string& platform = "max") {
        helper->ReportAdmobRevenue(revenue, "adnet", "unit-7", format, "placement", platform);
    }
    // The attribution stream mixes "ad_revenue" records with "event" rows. Milestone tokens are
    // the names of the event rows, so the revenue records are filtered out here.
    std::vector<std::string> Tokens() {
        std::vector<std::string> tokens;
        for (const auto& row : Rows("attribution"))
            if (row.kind == "event") tokens.push_back(row.name);
        return tokens;
    }
    RevenueHelper* helper = nullptr;
};

TEST_F(RevenueHelperTest, AnImpressionMakesARevenueRecordAndThreeImpressionEvents) {
    Report(0.002, "nativeAd", "admob");
    Report(0.002, "bannerAd", "max");

    const auto records = Rows("attribution");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "ad_revenue");
    EXPECT_EQ(records[0].name, "admob_sdk");
    EXPECT_EQ(*records[0].properties, R"({"revenue":0.002,"currency":"USD","network":"adnet"})");
    EXPECT_EQ(records[1].name, "applovin_max_sdk");

    const auto app = Rows("app");
    // Two impressions give three rows each. The first name of each trio is built from the ad
    // format in lower case, while the ad_format property keeps its capitals.
    ASSERT_EQ(app.size(), 6u);
    EXPECT_EQ(app[0].name, "ad_impression_nativead");
    EXPECT_EQ(app[1].name, "ad_impression_value");
    EXPECT_EQ(app[2].name, "ad_impression");
    EXPECT_EQ(app[3].name, "ad_impression_bannerad");
    EXPECT_EQ(
        *app[0].properties,
        R"({"ad_platform":"admob","ad_source":"adnet","ad_unit_name":"unit-7","ad_format":"nativeAd","value":0.002,"currency":"USD"})");
    EXPECT_DOUBLE_EQ(RevenueTotals::Read("Total_Ads_Revenue"), 0.004);
}

TEST_F(RevenueHelperTest, BucketOneFiresAtACentAndTheOthersKeepCounting) {
    // The sums run 0.004, 0.008, 0.012, so the one-cent bucket is crossed on the third report and
    // not before.
    for (int i = 0; i < 3; ++i) Report(0.004);

    std::vector<nlohmann::json> fired;
    for (const auto& row : Rows("app"))
        if (row.name.starts_with("Total_Ads_Revenue_")) fired.push_back(Json(row));
    ASSERT_EQ(fired.size(), 1u);
    // Rows 0 to 5 belong to the first two reports. Index 6 is thus the first row of the third one:
    // the bucket event goes out ahead of that report's impression events.
    EXPECT_EQ(Names("app")[6], "Total_Ads_Revenue_001");
    EXPECT_EQ(fired[0]["currency"], "USD");
    // The event carries the whole collected sum, 0.012, not the threshold of 0.01. The bucket then
    // restarts at 0 and does not keep the 0.002 left over.
    EXPECT_NEAR(fired[0]["value"].get<double>(), 0.012, 1e-12);
    EXPECT_EQ(RevenueTotals::Read("Total_Ads_Revenue_001"), 0);
    for (const char* key :
         {"Total_Ads_Revenue_002", "Total_Ads_Revenue_003", "Total_Ads_Revenue_004", "Total_Ads_Revenue_005"})
        EXPECT_NEAR(RevenueTotals::Read(key), 0.012, 1e-12) << key;
}

// Bucket thresholds are the single-precision cents; 0.049999999 lies between float(5) * 0.01f and 0.05f.
TEST_F(RevenueHelperTest, EachBucketFiresAtItsSinglePrecisionThreshold) {
    struct Case {
        int bucket;
        double revenue;
        bool fires;
    };
    // As a float, one cent is about 0.00999999978, so 0.0099999997 stays below it and 0.0099999998
    // reaches it. Comparing against a double 0.01 would fail the second of these.
    for (const Case& c : {Case{5, 0.049999999, false}, Case{5, 0.0500000008, true}, Case{1, 0.0099999997, false},
                          Case{1, 0.0099999998, true}, Case{3, 0.02999999933, true}, Case{4, 0.039999999, false}}) {
        SCOPED_TRACE(testing::Message() << "bucket " << c.bucket << " at " << c.revenue);
        // The buckets carry over between cases through Prefs, so all five go back to 0 and the
        // revenue alone decides the sum.
        for (int n = 1; n <= 5; ++n) RevenueTotals::Write("Total_Ads_Revenue_00" + std::to_string(n), 0);
        const std::string key = "Total_Ads_Revenue_00" + std::to_string(c.bucket);
        // Rows pile up over the cases. Counting from here keeps an event of an earlier case out of
        // this one.
        const size_t before = Rows("app").size();
        Report(c.revenue);
        size_t fired = 0;
        for (size_t i = before; i < Rows("app").size(); ++i) fired += Rows("app")[i].name == key;
        EXPECT_EQ(fired, c.fires ? 1u : 0u);
        EXPECT_EQ(RevenueTotals::Read(key), c.fires ? 0.0 : c.revenue);
    }
}

// The limit is inclusive: 5.0 is still counted. A report of 5.01 is dropped whole, leaving no row
// in any stream and the total unchanged.
TEST_F(RevenueHelperTest, ImpressionsAboveFiveDollarsAreIgnored) {
    Report(5.0);
    EXPECT_DOUBLE_EQ(RevenueTotals::Read("Total_Ads_Revenue"), 5.0);
    const size_t rows = Rows().size();
    Report(5.01);
    EXPECT_EQ(Rows().size(), rows);
    EXPECT_DOUBLE_EQ(RevenueTotals::Read("Total_Ads_Revenue"), 5.0);
}

TEST_F(RevenueHelperTest, FirstDayMilestonesFireOnceEachInOrder) {
    Report(0.004);
    EXPECT_TRUE(Tokens().empty());
    // One report can pass several milestones. Going from 0.004 to 0.03 sends the tokens for one,
    // two and three cents in rising order.
    Report(0.026);  // 0.03
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok001", "tok002", "tok003"}));
    Report(0.03);  // 0.06
    Report(0.01);  // 0.07
    // The marks in Prefs keep the first three from being sent again, although the total still lies
    // above them.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok001", "tok002", "tok003", "tok004", "tok005"}));
    Report(0.03);  // 0.10
    EXPECT_EQ(Tokens().back(), "tok010");
    EXPECT_EQ(Tokens().size(), 6u);
    EXPECT_EQ(eng::Prefs::GetString("IsReport_Ads_Revenue_010"), "1");
    // The key may not exist yet, so the default "0" stands for not reported.
    EXPECT_EQ(eng::Prefs::GetString("IsReport_Ads_Revenue_015", "0"), "0");
}

TEST_F(RevenueHelperTest, NoMilestonesAfterTheFirstDay) {
    // SetUp stored the first day before this step, so the clock is now one day past it. A total of
    // 0.5 would otherwise pass many milestones, yet neither a token nor a mark may appear.
    clock->AdvanceDays(1);
    Report(0.5);
    EXPECT_TRUE(Tokens().empty());
    EXPECT_EQ(eng::Prefs::GetString("IsReport_Ads_Revenue_001", "0"), "0");
}

TEST_F(RevenueHelperTest, TheFirstMilestoneNeedsAWholeCent) {
    for (const auto& [total, fires] : {std::pair{0.0099999, false}, std::pair{0.01, true}}) {
        SCOPED_TRACE(total);
        // Mark and total both persist. Without clearing them the second case would start from
        // 0.0099999, and a milestone already marked would stay silent.
        eng::Prefs::DeleteKey("IsReport_Ads_Revenue_001");
        RevenueTotals::Write("Total_Ads_Revenue", 0);
        const size_t before = Tokens().size();
        Report(total);
        EXPECT_EQ(Tokens().size(), before + (fires ? 1 : 0));
    }
}

// Milestone thresholds are the single-precision cents, reached within two float steps.
TEST_F(RevenueHelperTest, AMilestoneIsReachedAtItsSinglePrecisionCents) {
    struct Case {
        const char* code;
        double before;
        double revenue;
        bool fires;
    };
    // Near 0.01 one float step is about 9.3e-10, so two steps below the float cent is about
    // 0.0099999979. A total of 0.009999998 passes and 0.0099999975 does not. The sums such as 0.07
    // + 0.03 must not miss their milestone through rounding.
    for (const Case& c :
         {Case{"001", 0, 0.009999998, true}, Case{"001", 0, 0.0099999975, false}, Case{"010", 0.07, 0.03, true},
          Case{"030", 0.1, 0.2, true}, Case{"030", 0.2, 0.0999999, false}, Case{"045", 0.4, 0.04999995, true},
          Case{"045", 0.4, 0.0499999, false}}) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.before << " + " << c.revenue);
        // Every other milestone is marked as reported, so the one under test is the only one that
        // can change.
        for (const char* code : RevenueHelper::kMilestones)
            eng::Prefs::SetString(std::string("IsReport_Ads_Revenue_") + code, std::string(code) == c.code ? "0" : "1");
        RevenueTotals::Write("Total_Ads_Revenue", c.before);
        Report(c.revenue);
        EXPECT_EQ(eng::Prefs::GetString(std::string("IsReport_Ads_Revenue_") + c.code), c.fires ? "1" : "0");
    }
}

TEST_F(RevenueHelperTest, AMilestoneWithoutATokenIsMarkedButNotSent) {
    // Writing the total directly leaves the milestones unmarked, so the single report below passes
    // all of them up to 0.20. Seven send a token: the six up to 0.10 and one more before 0.20.
    RevenueTotals::Write("Total_Ads_Revenue", 0.19);
    Report(0.01);  // 0.20: the test settings have no token for "020"
    EXPECT_EQ(Tokens().size(), 7u);
    EXPECT_EQ(eng::Prefs::GetString("IsReport_Ads_Revenue_020"), "1");
}

TEST_F(RevenueHelperTest, AnUnreadableTotalCountsAsZeroAndIsOverwritten) {
    // The trailing letter makes the text unreadable. The total then counts as 0, so 0 + 0.002 is
    // stored and the bad text is gone after one report.
    eng::Prefs::SetString("Total_Ads_Revenue", "1,5x");
    eng::LogCapture log;
    Report(0.002);
    EXPECT_TRUE(log.Contains("Total_Ads_Revenue GetString error1,5x"));
    EXPECT_EQ(eng::Prefs::GetString("Total_Ads_Revenue"), "0.002");
}

TEST(RevenueTotalsTest, ReadsInvariantTextInItsUsualForms) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Commas are skipped as group separators wherever they stand, so "0,5" reads as 5 and not as a
    // half. Blanks around the number, a sign and an exponent are accepted, while a second decimal
    // point is not.
    for (const Case& c : {Case{"0.012", true, 0.012}, Case{" 1,234.5 ", true, 1234.5}, Case{"+2E-05", true, 2e-05},
                          Case{"-0.5", true, -0.5}, Case{"0,5", true, 5}, Case{"", false, 0}, Case{"abc", false, 0},
                          Case{"1.5.2", false, 0}}) {
        double value = 0;
        EXPECT_EQ(RevenueTotals::Parse(c.text, value), c.ok) << c.text;
        // After a failed parse nothing is promised here about the output value.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
