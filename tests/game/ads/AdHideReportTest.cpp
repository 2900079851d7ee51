// Hide reports the host sends more than once for one show.
#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;
using adstest::Receiver;

class AdHideReportTest : public AdsFixture {
protected:
    void Send(const std::string& json) {
        eng::JavaBridge::SendToGame(SdkCallback::kObjectName, SdkCallback::kMethod, json);
        RunFrames(1);
    }
};

// The desktop host's hide-twice fault on a rewarded video: one close, one outcome; the next
// show's hide counts again.
TEST_F(AdHideReportTest, ARewardedVideoHiddenTwiceClosesOnce) {
    host().QueueFault(eng::AdFault::HideTwice);
    Receiver receiver;
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &receiver);
    RunFrames(2);
    ASSERT_EQ(host().showing(), "rewardAd");
    EndShownAd();
    RunFrames(3);
    EXPECT_EQ(Count("ad_reward_close"), 1);
    EXPECT_EQ(receiver.outcomes.size(), 1u);

    RunSeconds(0.1);  // the reload
    wall->AdvanceSeconds(60);
    Receiver again;
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &again);
    RunFrames(2);
    ASSERT_EQ(host().showing(), "rewardAd");
    EndShownAd();
    EXPECT_EQ(Count("ad_reward_close"), 2);
}

// A hide counts once per show report, and once per show asked for when the host reports no show.
TEST_F(AdHideReportTest, AHideCountsOncePerShow) {
    struct Case {
        const char* name;
        const char* adType;
        const char* closeEvent;
        std::vector<const char*> reports;  // "show", "hide", "paid", "ask" (a show command)
        int closes;
    };
    const std::vector<Case> cases = {
        {"reward twice", "rewardAd", "ad_reward_close", {"show", "hide", "hide"}, 1},
        {"native three times", "nativeAd", "ad_native_hide", {"show", "hide", "hide", "hide"}, 1},
        {"two shows", "rewardAd", "ad_reward_close", {"show", "hide", "show", "hide"}, 2},
        {"a paid impression between", "nativeAd", "ad_native_hide", {"hide", "paid", "hide"}, 2},
        {"no show reports, two asked for", "rewardAd", "ad_reward_close", {"ask", "hide", "ask", "hide"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        Send(R"({"type": 1, "adType": "openAd"})");  // forget the case before
        for (const std::string report : c.reports) {
            const std::string kind = std::string(R"(, "adType": ")") + c.adType + "\"}";
            if (report == "ask") AdsManager::pauseOnOther = true;
            else if (report == "show") Send(R"({"type": 5)" + kind);
            else if (report == "hide") Send(R"({"type": 6)" + kind);
            else Send(R"({"type": 10, "revenue": 0.001)" + kind);
        }
        EXPECT_EQ(Count(c.closeEvent), c.closes);
        EXPECT_EQ(eng::Time::timeScale(), 1);
    }
}

}  // namespace
