// Both mediation bridges over the desktop ad host: the same calls, each to its own host class.
#include "game/ads/AdmobManager.h"
#include "game/ads/MaxManager.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;

class HostAdBridgeTest : public AdsFixture {};

TEST_F(HostAdBridgeTest, EachBridgeStartsAndAsksItsOwnHost) {
    // The fixture started the first SDK's host; the second's has not been started.
    MaxManager max;
    EXPECT_FALSE(max.IsRewardReady("unlock"));
    max.Init();
    RunFrames(10);
    AdmobManager admob;
    struct Case {
        const char* name;
        HostAdBridge& bridge;
        int tracked;  // "ad_isReady" events for its four answers
    };
    for (const Case& c : {Case{"admob", admob, 4}, Case{"max", max, 0}}) {
        events().clear();
        EXPECT_TRUE(c.bridge.IsRewardReady("unlock")) << c.name;
        EXPECT_TRUE(c.bridge.IsInterstitialAdReady("break")) << c.name;
        EXPECT_TRUE(c.bridge.IsOpenReady()) << c.name;
        EXPECT_FALSE(c.bridge.IsNativeReady("open")) << c.name << ": natives never fill here";
        EXPECT_EQ(Count("ad_isReady"), c.tracked) << c.name;
    }
}

TEST_F(HostAdBridgeTest, AShowGoesToTheBridgesOwnHost) {
    MaxManager max;
    max.Init();
    RunFrames(10);
    max.ShowReward("unlock");
    RunFrames(1);
    EXPECT_EQ(host().showing(), "") << "the first SDK's host shows nothing";
    EXPECT_FALSE(max.IsRewardReady("")) << "the second's took its loaded video";
    AdmobManager().ShowReward("unlock");
    RunFrames(1);
    EXPECT_EQ(host().showing(), "rewardAd");
}

}  // namespace
