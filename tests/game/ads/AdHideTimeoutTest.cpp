// The hide watchdog's timeout setting.
#include <cmath>

#include "engine/log/Log.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;

class AdHideTimeoutTest : public AdsFixture {};

// A timeout outside 1 s to an hour is refused at start with its name: the watchdog waits the
// default instead, so an endless one never leaves the game paused for good.
TEST_F(AdHideTimeoutTest, ATimeoutOutsideItsRangeIsRefusedAndTheDefaultHolds) {
    struct Case {
        double seconds;
        double waited;
    };
    for (const Case c :
         {Case{30, 30}, Case{INFINITY, 120}, Case{0, 120}, Case{-1, 120}, Case{NAN, 120}, Case{1e9, 120}}) {
        SCOPED_TRACE(c.seconds);
        eng::Settings::Set("ads.hide_timeout_s", c.seconds);
        eng::LogCapture log;
        AdHideWatchdog::CheckSetting();
        EXPECT_EQ(log.ContainsSubstring("Settings: ads.hide_timeout_s must be a number from 1 to 3600"),
                  c.waited != c.seconds);
        wall->AdvanceSeconds(60);
        host().QueueFault(eng::AdFault::HideNever);
        int continued = 0;
        ads->ShowInterstitialVideo(AdType::ShowInts, "time", 0, [&continued] { ++continued; });
        RunFrames(2);
        ASSERT_EQ(host().showing(), "interstitialAd");
        host().Skip();
        RunSeconds(c.waited - 1, false);
        EXPECT_EQ(continued, 0);
        RunSeconds(1.1, false);
        EXPECT_EQ(continued, 1) << "resumed after " << c.waited << " s";
        EXPECT_EQ(eng::Time::timeScale(), 1);
        RunSeconds(0.1);  // the reload
    }
}

}  // namespace
