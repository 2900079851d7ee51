// The host's notifications as the bridge turns them into pauses, continuations and events.
#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;

class SdkCallbackTest : public AdsFixture {
protected:
    // Sends the text the way the host does, by object and method name, then runs one frame, so
    // that a test can check the outcome right after the call.
    void Send(const std::string& json) {
        eng::JavaBridge::SendToGame(SdkCallback::kObjectName, SdkCallback::kMethod, json);
        RunFrames(1);
    }
};

TEST_F(SdkCallbackTest, MalformedAndForeignMessagesAreDropped) {
    // Type 5 is the report that pauses the game in the next test, so an unfinished object, an
    // array or a string holding 5, or the fraction 5.5 taken as 5, would show here as a time scale
    // of 0.
    for (const char* text : {"", "{\"type\":5", "[5]", "\"5\"", "{\"type\": 4, \"adType\": \"interstitialAd\"}",
                             "{\"type\": 9}", "{\"type\": 42}", "{\"type\": 5.5}"}) {
        Send(text);
        EXPECT_EQ(eng::Time::timeScale(), 1) << text;
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(SdkCallbackTest, AShowReportPausesEvenForABannerAndTheNextHideResumes) {
    // The type comes as text here and as a number in the hide report below; both forms have to be
    // understood.
    Send(R"({"type": "5", "adType": "bannerAd"})");
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::AudioListener::pause());
    Send(R"({"type": 6, "adType": "bannerAd"})");
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(eng::AudioListener::pause());
}

TEST_F(SdkCallbackTest, NativeImpressionsCountBeforeTheirEventAndCarryThePreviousRevenue) {
    // Seeded so that the two revenues can be told apart: the event must carry 0.001, stored before
    // the message, while the stored value moves on to the message's 0.003.
    GameData::SetLastNativeRevenue("0.001");
    Send(
        R"({"type": 10, "adType": "nativeAd", "revenue": 0.003, "revenueMicros": 3000.0, "adUnitId": "n-1", "adNetwork": "house", "adPlatform": "admob"})");
    const ReportBuffer* impression = Last("ad_impression");
    EXPECT_EQ(Property(impression, "countAll"), "1");
    EXPECT_EQ(Property(impression, "countUniq"), "1");
    EXPECT_EQ(Property(impression, "lastadrevenue"), "0.001");
    // 0.003 in millionths, written as a whole number although the message says 3000.0.
    EXPECT_EQ(Property(impression, "revenue_1"), "3000");
    EXPECT_EQ(GameData::LastNativeRevenue(), "0.003");
    EXPECT_EQ(Property(Last("paid_ad_impression"), "currency"), "USD");

    // Click and hide carry the stored paid-impression values, not the message's.
    Send(R"({"type": 7, "adType": "nativeAd", "revenue": 9, "adUnitId": "other"})");
    EXPECT_EQ(Property(Last("ad_native_click"), "unitID"), "n-1");
    EXPECT_EQ(Property(Last("ad_native_click"), "adrevenue"), "0.003");
    Send(R"({"type": 6, "adType": "nativeAd"})");
    EXPECT_EQ(GameData::LastNativeIsClick(), 1) << "clicked after its impression";

    Send(R"({"type": 10, "adType": "nativeAd", "revenue": 0.002, "adUnitId": "n-2"})");
    // The second impression raises countAll from 1 to 2 while countUniq stays at 1, even though
    // the ad unit changed from n-1 to n-2.
    EXPECT_EQ(Property(Last("ad_impression"), "countAll"), "2");
    EXPECT_EQ(Property(Last("ad_impression"), "countUniq"), "1");
    Send(R"({"type": 6, "adType": "nativeAd"})");
    // The click on n-1 had left this at 1; it must not carry over to the impression of n-2.
    EXPECT_EQ(GameData::LastNativeIsClick(), 0) << "hidden without a click";
}

TEST_F(SdkCallbackTest, TheEmptyPlacementPollNeverTracksReadiness) {
    AdsManager::adMgr->IsRewardReady("");
    EXPECT_EQ(Count("ad_isReady"), 0);
    // The same call with a placement name records one event, which shows that it is the empty name
    // that keeps the count at 0 above.
    AdsManager::adMgr->IsRewardReady("swapmod");
    ASSERT_EQ(Count("ad_isReady"), 1);
    EXPECT_EQ(Property(Last("ad_isReady"), "result"), "1");
    EXPECT_EQ(Property(Last("ad_isReady"), "isFinal"), "1");
    AdsManager::adMgr->IsNativeReady("time");
    EXPECT_EQ(Property(Last("ad_isReady"), "isFinal"), "0") << "native: equal to the result";
}

TEST_F(SdkCallbackTest, LoadsReportTheirFunnelAndAnOpenAdLoadTellsTheLoadingScreen) {
    int loaded = 0, openLoaded = 0;
    // Of the three messages just one reports a finished load, type 2 for the open ad, and it has
    // to reach both callbacks; the request and the failed request must raise neither counter.
    SdkCallback::onAdLoaded = [&loaded] { ++loaded; };
    AdsManager::onOpenLoadSucceed = [&openLoaded] { ++openLoaded; };
    Send(R"({"type": 1, "adType": "rewardAd", "adUnitId": "r-1"})");
    Send(R"({"type": 3, "adType": "interstitialAd", "adUnitId": "i-1", "adError": "No fill."})");
    Send(R"({"type": 2, "adType": "openAd"})");
    EXPECT_EQ(Property(Last("ad_reward_request"), "unitID"), "r-1");
    EXPECT_EQ(Property(Last("ad_inter_request_fail"), "errorMessage"), "No fill.");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(openLoaded, 1);
}

TEST_F(SdkCallbackTest, PaidImpressionsReachRevenueReporting) {
    eng::GameObject* revenueObject = eng::GameObject::Create("Revenue");
    revenueObject->AddComponent<RevenueHelper>();
    for (int i = 0; i < 3; ++i)
        Send(R"({"type": 10, "adType": "interstitialAd", "revenue": 0.004, "adPlatform": "admob"})");
    // Three impressions of 0.004 add up to 0.012. The amounts are stored as text and summed as
    // doubles, hence the small tolerance.
    EXPECT_NEAR(std::stod(eng::Prefs::GetString("Total_Ads_Revenue", "0")), 0.012, 1e-9);
    // The default of 1 makes a missing key fail the check; with a default of 0 a bucket that was
    // never written would look like an emptied one.
    EXPECT_NEAR(std::stod(eng::Prefs::GetString("Total_Ads_Revenue_001", "1")), 0, 1e-9)
        << "bucket 1 fired and emptied";
}

}  // namespace
