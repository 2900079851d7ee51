// Ten minutes of scripted play against the real pacing rules: the stage's ad break, trips home
// and back, and rewarded unlocks, with a host that fills four loads in five.
#include <cstdio>

#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;
using adstest::Receiver;

class PacingTest : public AdsFixture {
protected:
    std::string Settings() const override {
        std::string s = AdsFixture::Settings();
        s.replace(s.find("load_delay_s = 0.0"), 18, "load_delay_s = 8.0");
        s.replace(s.find("fill_rate = 1.0"), 15, "fill_rate = 0.8");
        s.replace(s.find("retry_delay_s = 1000.0"), 22, "retry_delay_s = 15.0");
        return s;
    }

    enum class Result { Shown, Interval, Gate, NotReady };
    struct Tally {
        int requests = 0, shown = 0, interval = 0, gate = 0, notReady = 0;
    };

    // One interstitial request, classified by what the rules did with it; a shown ad is
    // watched for six seconds and closed.
    Result Request(const std::string& placement, float time) {
        const bool intervalHolds = time != 0 && !ads->firstOpenInt() && ads->lastShowInterstitialTime() < time;
        const int shouldShow = Count("ad_inter_shouldshow");
        bool called = false;
        ads->ShowInterstitialVideo(AdType::ShowInts, placement, time, [&called] { called = true; });
        if (!called) {
            RunFrames(2);
            EXPECT_FALSE(host().showing().empty());
            RunSeconds(6);
            host().Close();
            RunFrames(2);
            EXPECT_TRUE(called);
            return Result::Shown;
        }
        if (intervalHolds) return Result::Interval;
        return Count("ad_inter_shouldshow") == shouldShow ? Result::Gate : Result::NotReady;
    }
    // The first tap's request: watched to its end when it shows, else told "not ready" within 3 s.
    Result Settle(Receiver& receiver, size_t told) {
        for (int frame = 0; frame < 4 * 60 && host().showing().empty() && receiver.outcomes.size() == told; ++frame)
            RunFrames(1);
        if (host().showing() != "rewardAd") return Result::NotReady;
        RunSeconds(16);
        host().Close();
        RunFrames(2);
        return Result::Shown;
    }
    void Add(Tally& t, Result r) {
        ++t.requests;
        switch (r) {
            case Result::Shown: ++t.shown; break;
            case Result::Interval: ++t.interval; break;
            case Result::Gate: ++t.gate; break;
            case Result::NotReady: ++t.notReady; break;
        }
    }
};

TEST_F(PacingTest, TenMinutesOfPlay) {
    GameData::SetUserFirstGamePlayedDate(wall->Now().Date());  // the first day of play
    std::map<std::string, Tally> tallies;
    Receiver receiver;
    double stage = 0;  // stage seconds towards the next ad break
    const double end = 600;
    while (eng::Time::time() < end) {
        const double now = eng::Time::time();
        // Every 150 s the player goes home and starts the next mod at once; a minute in, the
        // player taps a locked icon right after a break.
        if (static_cast<int>(now) % 150 == 149) {
            Add(tallies["backhome (30)"], Request("backhome", 30));
            Add(tallies["startPlay (30)"], Request("startPlay", 30));
            stage = 0;
        }
        // In every other stage round the player taps a locked icon twice, a second before the break.
        if (stage == 46 && static_cast<int>(now) % 120 < 60) {
            Tally& taps = tallies["rewarded unlockicon"];
            // The second tap comes 0.3 s after the first, before anything has settled.
            const size_t told = receiver.outcomes.size();
            VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &receiver);
            RunFrames(18);
            const int shown = Count("ad_reward_shouldshow");
            VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &receiver);
            RunFrames(2);
            Add(taps, Count("ad_reward_shouldshow") > shown ? Result::Shown : Result::Gate);
            Add(taps, Settle(receiver, told));
            stage = 47;
        }
        if (stage >= 48) {  // 45 s of stage time and the 3 s countdown
            Add(tallies["time (0)"], Request("time", 0));
            stage = 0;
        }
        RunFrames(60);
        stage += 1;
    }
    Tally all;
    std::printf("| placement | requests | shown | interval rule | 3 s gate | not ready |\n|---|---|---|---|---|---|\n");
    for (const auto& [name, t] : tallies) {
        std::printf("| %s | %d | %d | %d | %d | %d |\n", name.c_str(), t.requests, t.shown, t.interval, t.gate,
                    t.notReady);
        all.requests += t.requests, all.shown += t.shown, all.interval += t.interval, all.gate += t.gate,
            all.notReady += t.notReady;
        EXPECT_EQ(t.requests, t.shown + t.interval + t.gate + t.notReady) << name;
    }
    std::printf("| all | %d | %d | %d | %d | %d |\n", all.requests, all.shown, all.interval, all.gate, all.notReady);
    const Tally& taps = tallies["rewarded unlockicon"];
    EXPECT_EQ(tallies["time (0)"].interval, 0) << "the ad break has no interval";
    EXPECT_EQ(tallies["startPlay (30)"].interval, tallies["startPlay (30)"].requests)
        << "right after a counted trip home";
    EXPECT_EQ(taps.gate, taps.requests / 2) << "every second tap falls within 3 s of the first";
    EXPECT_EQ(Count("ad_inter_show_success"), all.shown - taps.shown);
    EXPECT_EQ(receiver.outcomes.size(), static_cast<size_t>(taps.shown + taps.notReady))
        << "one outcome per request that passed";
    for (const auto& [rewardedOutcome, type] : receiver.outcomes)
        EXPECT_TRUE(rewardedOutcome) << "each shown video was watched to its end";
}

}  // namespace
